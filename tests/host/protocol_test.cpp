// Frames that the program never sends: the server answers each with an
// error and goes on serving.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "host/host_test_support.h"
#include "platform/json_frame.h"

namespace {

using host_test::PracticeTest;
using nlohmann::json;

// zorvapat.exe on two raw pipes.
class RawServer {
 public:
  // Creates two pipes. The child's standard input reads from in, and its standard output writes to
  // out. The parent keeps in[1] as to_ and out[0] as from_. If either pipe fails, a runtime_error
  // is thrown before anything is forked.
  explicit RawServer(const std::string& executable) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
      throw std::runtime_error("pipe");
    pid_ = fork();
    // Only the child, where fork returned 0, takes this branch. Its dup2 calls run before execl,
    // so the executable starts already wired to the pipes.
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      execl(executable.c_str(), executable.c_str(), nullptr);
      // Only reached when execl fails. _exit ends the child at once, so it never goes on to run
      // the test's own code.
      _exit(127);
    }
    // The parent drops the child's ends. If it kept out[1], a read on from_ could never see end of
    // file after the server dies.
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  // to_ is closed first, which gives the server end of input. If the server waits for more input,
  // waitpid would block before that close.
  ~RawServer() {
    close(to_);
    close(from_);
    waitpid(pid_, nullptr, 0);
  }

  // Loops because one write may take only part of the bytes. A write of zero or an error throws
  // instead of looping forever.
  void send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(to_, bytes.data() + done, bytes.size() - done);
      if (n <= 0)
        throw std::runtime_error("write");
      done += static_cast<size_t>(n);
    }
  }

  // The next answer frame, parsed; a null value when none comes within 10 s.
  json answer() {
    // Whole lines already in buffer_ are handed out first, one per call, so frames that arrive in
    // one read are not lost. Only when no newline is buffered does it poll, for up to 10000 ms.
    for (;;) {
      size_t newline = buffer_.find('\n');
      if (newline != std::string::npos) {
        // json::parse throws on a line that is not JSON. A garbled answer therefore fails the test
        // instead of coming back as null.
        json frame = json::parse(buffer_.substr(0, newline));
        buffer_.erase(0, newline + 1);
        return frame;
      }
      pollfd p{from_, POLLIN, 0};
      // Both a timeout (0) and a poll failure (below 0) give null.
      if (poll(&p, 1, 10000) <= 0)
        return nullptr;
      char chunk[4096];
      ssize_t n = read(from_, chunk, sizeof chunk);
      // End of file or a read error gives null. Any partial line stays in buffer_.
      if (n <= 0)
        return nullptr;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  json answer_to(const std::string& bytes) {
    send(bytes);
    return answer();
  }

  // Building the frame through nlohmann quotes every argument. For connetti with {"rossi",
  // "segreta"} the line is {"args":["rossi","segreta"],"name":"connetti"} plus the newline that
  // ends a frame.
  json request(const std::string& name, const std::vector<std::string>& args) {
    send(json{{"name", name}, {"args", args}}.dump() + "\n");
    return answer();
  }

 private:
  // Fields: pid_ is the child process, to_ writes to its input, from_ reads its output, and
  // buffer_ holds bytes read but not yet returned as a frame.
  pid_t pid_;
  int to_;
  int from_;
  std::string buffer_;
};

class ProtocolTest : public PracticeTest {};

TEST_F(ProtocolTest, MalformedFramesGetAnErrorAndTheServerGoesOn) {
  RawServer raw(executable());
  const std::string frames[] = {
      "not json\n",
      "[\"connetti\", \"rossi\"]\n",
      "{\"args\": []}\n",
      "{\"name\": 7}\n",
      "{\"name\": \"connetti\", \"args\": [\"rossi\", 1]}\n",
      "{\"name\": \"connetti\", \"args\": \"rossi\"}\n",
      "{\"name\": \"connetti\",\n",  // a frame cut by a line end: two bad frames
      "\"args\": []}\n",
      "{\"name\": \"leggi_attributo\", \"args\": [\"\xff\xfe\"]}\n",
      "\n",
      "{\"name\": \"nuovo_membro\", \"args\": []}\n",
      "{\"name\": \"connetti\", \"args\": [\"rossi\"]}\n",
      "{\"name\": \"new\", \"args\": [\"in più\"]}\n",
      "{\"name\": \"leggi_attributo\", \"args\": [\"cognome\"]}\n",  // before login
  };
  // answer_to pairs one line sent with one answer. If a frame went unanswered or was answered
  // twice, later answers would be null or shifted, and the is_object assertion would stop the loop
  // there.
  for (const std::string& frame : frames) {
    json answer = raw.answer_to(frame);
    ASSERT_TRUE(answer.is_object()) << frame;
    EXPECT_TRUE(answer.contains("error")) << frame << " answered " << answer.dump();
  }
  // An empty result means the login was accepted, which shows the server kept serving after every
  // bad frame.
  EXPECT_EQ(raw.request("connetti", {"rossi", "segreta"}), (json{{"result", ""}}));
  EXPECT_EQ(raw.request("leggi_attributo", {"userid_utente"}), (json{{"result", "U000001"}}));
}

// A request of more arguments than a frame may hold: the server refuses
// the line, and the program's client refuses the call with the very same
// message, before anything is sent, and goes on serving.
TEST_F(ProtocolTest, TooManyArgumentsAreRefusedByTheServerAndTheClientAlike) {
  // most holds exactly kMaxArgs arguments, the largest frame allowed; too_many holds one more. So
  // with a limit of N, N passes and N + 1 is refused.
  const std::vector<std::string> most(json_frame::kMaxArgs, "cognome");
  std::vector<std::string> too_many = most;
  too_many.push_back("nome");

  RawServer raw(executable());
  // RawServer builds the frame itself, past the client's limit, so this line really reaches the
  // server.
  const json refusal = raw.request("leggi_attributo", too_many);
  ASSERT_TRUE(refusal.contains("error")) << refusal.dump();

  EXPECT_EQ(error_of("leggi_attributo", too_many), refusal["error"].get<std::string>());
  // The fixture's server still answers normally after the client refused the oversized call.
  EXPECT_EQ(call("leggi_attributo", {"userid_utente"}), practice::kUserId);
  EXPECT_THROW(json_frame::request("leggi_attributo", too_many), json_frame::FrameError);
  EXPECT_NO_THROW(json_frame::request("leggi_attributo", most));

  // Nothing is sent: with the server gone the refusal is still the same.
  kill(server().pid(), SIGKILL);
  // The server was killed just before this call. If the client had sent the frame, it would have
  // found the server lost. The same message with server_lost false shows the refusal came before
  // anything was sent.
  try {
    server().call("leggi_attributo", too_many);
    ADD_FAILURE() << "a frame of too many arguments was answered";
  } catch (const platform::ZorvaneServerError& e) {
    EXPECT_EQ(e.what(), refusal["error"].get<std::string>());
    EXPECT_FALSE(e.server_lost());
  }
}

TEST_F(ProtocolTest, HostileTextsAreJustTexts) {
  // 1 << 20 is 1048576 bytes of 'x', sent as one argument.
  const std::string long_text(1 << 20, 'x');
  const std::string hostile[] = {
      "'; DROP TABLE pazienti; --",
      "\"quoted\"",
      "riga 1\nriga 2\r\n",
      "a|b=c|d",
      "Città àèìòù €",
      long_text,
      std::string("nul\0inside", 10),
  };
  // The text built with length 10 keeps its NUL byte. get_opzione handing it back whole shows the
  // NUL and the bytes after it survive the round trip.
  for (const std::string& text : hostile) {
    EXPECT_EQ(call("leggi_attributo", {text}), "");
    // Logging in with a hostile login and password gives the same refusal text as a wrong
    // password.
    EXPECT_EQ(call("connetti", {text, text}), call("connetti", {"rossi", "errata"}));
    // Logs in again because the failed connetti above left no login, and the requests below need
    // one.
    call("connetti", {practice::kLogin, practice::kPassword});
    call("set_opzione", {"macchina", text, text});
    EXPECT_EQ(call("get_opzione", {"macchina", text}), text);
    // The error texts are ignored; the only checks are that an error comes and that the server
    // answers the next request.
    error_of("select_single", {text});
    error_of("call_method_pipe", {text, "carica", text});
    std::string handle = call("new_object", {"i_hl_dataset", "vaccino"});
    // Criteria items are split on '|', so a text containing '|' turns into extra items.
    const std::string criteria = "codice=%|titolare=" + text;
    std::string with_unknown_item = criteria;
    with_unknown_item.append("|").append(text);
    error_of("call_method_pipe", {handle, "carica", with_unknown_item});
    // Only without '|' does the criteria stay valid, with titolare equal to the text. No doctor
    // has such an id, so 0 rows load. For "a|b=c|d" the check is skipped.
    if (text.find('|') == std::string::npos) {
      EXPECT_EQ(call("call_method_pipe", {handle, "carica", criteria}), "0");
    }
    error_of("sql_into", {"zd_gate", text});
  }
  // U000001 has patients P01 to P08, and no filter is given. The count of 8 shows the pazienti
  // table is intact after every hostile text.
  EXPECT_EQ(call("carica", {"titolare=U000001", "alfabetico"}), "8");  // nothing was dropped
}

}  // namespace
