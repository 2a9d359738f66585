target_sources(vaccinazioni_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/zd_wrap_zorvapat.cpp
)
