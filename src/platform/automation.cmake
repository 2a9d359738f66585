# automation factory and the client of the host server zorvapat.exe
target_sources(vaccinazioni_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/zorvane_server.cpp
)
