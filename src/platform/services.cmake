# registry file, clock, desktop port, XSLT converter, library loading
target_sources(vaccinazioni_core PRIVATE
)
