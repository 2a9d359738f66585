target_sources(vaccinazioni_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zd_tools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zd_wrap_log.cpp
)
