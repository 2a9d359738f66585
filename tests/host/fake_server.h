// A stand-in for zorvapat.exe that misbehaves on purpose, for the cases the
// real server never shows: answers that are not numbers, a server that hangs
// in the middle of a request, a login without a professional handle.
//
// The script answers each frame by name:
//   get_error, new, connetti, disconnetti, skip, Destroy, Free   ""
//   carica                      its first argument (so a test picks the answer)
//   call_method_pipe            its third argument
//   new_object                  "H<process id>", or "" while the file
//                               "no_handle" is in its directory
//   leggi_attributo             "valore", but the first call after the file
//                               "hang_once" appears removes that file and never answers
//   anything else               an error
// and ends right after answering connetti while the file "exit_after_login" is there.
#ifndef VACCINAZIONI_TESTS_HOST_FAKE_SERVER_H_
#define VACCINAZIONI_TESTS_HOST_FAKE_SERVER_H_

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace host_test {

inline void install_fake_server(const std::string& directory) {
  const std::string path = directory + "zorvapat.exe";
  std::ofstream(path, std::ios::trunc) << R"(#!/usr/bin/python3
import json, os, sys, time
here = os.path.dirname(os.path.abspath(sys.argv[0]))
def marked(name):
    return os.path.exists(os.path.join(here, name))
for line in sys.stdin:
    request = json.loads(line)
    name, args = request["name"], request.get("args", [])
    answer = {"result": ""}
    if name == "carica":
        answer = {"result": args[0]}
    elif name == "call_method_pipe":
        answer = {"result": args[2]}
    elif name == "new_object":
        answer = {"result": "" if marked("no_handle") else "H%d" % os.getpid()}
    elif name == "leggi_attributo":
        if marked("hang_once"):
            os.remove(os.path.join(here, "hang_once"))
            time.sleep(60)
        answer = {"result": "valore"}
    elif name not in ("get_error", "new", "connetti", "disconnetti", "skip", "Destroy", "Free"):
        answer = {"error": "membro sconosciuto"}
    sys.stdout.write(json.dumps(answer) + "\n")
    sys.stdout.flush()
    if name == "connetti" and marked("exit_after_login"):
        sys.exit(0)
)";
  chmod(path.c_str(), 0755);
}

inline void set_marker(const std::string& directory, const std::string& name) {
  std::ofstream(directory + name).put('1');
}

}  // namespace host_test

#endif  // VACCINAZIONI_TESTS_HOST_FAKE_SERVER_H_
