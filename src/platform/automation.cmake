# automation factory and the client of the host server zorvapat.exe

# The frames between the program and zorvapat.exe, shared with the server.
add_library(vaccinazioni_frames STATIC ${CMAKE_CURRENT_LIST_DIR}/json_frame.cpp)
target_include_directories(vaccinazioni_frames PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(vaccinazioni_frames PUBLIC nlohmann_json::nlohmann_json)

target_sources(vaccinazioni_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/zorvane_server.cpp
)
target_link_libraries(vaccinazioni_core PUBLIC vaccinazioni_frames)
