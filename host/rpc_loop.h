// The frames of the host server: one JSON object per line in each direction.
// A request is {"name": text, "args": [text, ...]}; its answer is
// {"result": text} or {"error": text}.
#ifndef VACCINAZIONI_HOST_RPC_LOOP_H_
#define VACCINAZIONI_HOST_RPC_LOOP_H_

#include <string>
#include <string_view>

#include "host/host_server.h"

namespace rpc_loop {

// The answer frame (ending in a newline) to one request frame (without its newline).
std::string answer_frame(host::HostServer& server, std::string_view line);

// Reads request frames from in_fd and writes their answers to out_fd until
// the input ends, the output is closed or the server has been told to end.
// When end_at_request is n > 0, the process ends as if killed (_exit, no
// answer) on reading its n-th frame; every frame counts, malformed or not.
void serve(host::HostServer& server, int in_fd, int out_fd, unsigned long end_at_request = 0);

}  // namespace rpc_loop

#endif  // VACCINAZIONI_HOST_RPC_LOOP_H_
