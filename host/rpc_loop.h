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
//
// A client may send several frames at once and read their answers in turn.
// The answers of the frames read together are then written together, so
// that the client reads them at once: an answer waits for the next frame
// only while that frame is answered from what the server holds in memory
// (an attribute, the probe); before a request that goes to the database, and
// whenever no whole frame is left to read, the answers waiting are written.
// A request slow or stuck in the database thus never holds back the answers
// before it.
//
// When stop.frame is n > 0, on reading its n-th frame the process, having
// written every answer before it, ends as if killed (_exit, no answer) or,
// with stop.hang, stops answering for good; every frame counts, malformed or not.
void serve(host::HostServer& server, int in_fd, int out_fd, host::PlannedStop stop = {});

}  // namespace rpc_loop

#endif  // VACCINAZIONI_HOST_RPC_LOOP_H_
