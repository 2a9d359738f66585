target_sources(vaccinazioni_core PRIVATE
)
