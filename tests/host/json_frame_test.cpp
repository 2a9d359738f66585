// Frames written and read back: every text survives, any spelling of the
// same JSON reads the same, and what is not a frame is refused.
#include "platform/json_frame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/limited_child.h"

namespace {

const std::vector<std::string>& texts() {
  static const std::vector<std::string> all = {
      "",
      "cognome",
      "persona\\domicilio\\indirizzo\\cap",
      "\"quoted\" / slash",
      "riga 1\nriga 2\r\n\ttab\b\f",
      std::string("nul\0\x01\x1f", 6),
      "Città àèìòù € 𝄞",
      "'; DROP TABLE pazienti; --|a=b",
      std::string(100000, 'x'),
  };
  return all;
}

TEST(JsonFrame, RequestsAndAnswersRoundTrip) {
  std::string line = json_frame::request("carica", texts());
  ASSERT_EQ(line.back(), '\n');
  line.pop_back();
  EXPECT_EQ(line.find('\n'), std::string::npos);
  auto request = json_frame::read_request(line);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->name, "carica");
  EXPECT_EQ(request->args, texts());
  for (const std::string& text : texts()) {
    for (bool is_error : {false, true}) {
      std::string frame = is_error ? json_frame::error(text) : json_frame::result(text);
      ASSERT_EQ(frame.back(), '\n');
      frame.pop_back();
      EXPECT_EQ(frame.find('\n'), std::string::npos);
      auto answer = json_frame::read_answer(frame);
      ASSERT_TRUE(answer.has_value()) << frame;
      EXPECT_EQ(answer->is_error, is_error);
      EXPECT_EQ(answer->text, text);
      // A general JSON reader agrees.
      EXPECT_EQ(nlohmann::json::parse(frame).begin().value(), text);
    }
  }
}

TEST(JsonFrame, InvalidUtf8IsReplacedSoTheFrameStaysJson) {
  for (const std::string& bad :
       {std::string("a\xff"
                    "b"),
        std::string("\xc3"), std::string("\xed\xa0\x80"), std::string("\xc0\xaf")}) {
    std::string frame = json_frame::result(bad);
    frame.pop_back();
    auto answer = json_frame::read_answer(frame);
    ASSERT_TRUE(answer.has_value());
    EXPECT_NE(answer->text.find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_FALSE(nlohmann::json::parse(frame, nullptr, false).is_discarded());
  }
}

TEST(JsonFrame, OtherSpellingsOfTheSameFrameReadTheSame) {
  const std::string spellings[] = {
      R"({"name":"leggi_attributo","args":["\u0063ognome"]})",
      R"( { "args" : [ "cognome" ] , "name" : "leggi_attributo" } )",
      R"({"name":"leggi_attributo","args":["cognome"],"id":7})",
  };
  for (const std::string& line : spellings) {
    auto request = json_frame::read_request(line);
    ASSERT_TRUE(request.has_value()) << line;
    EXPECT_EQ(request->name, "leggi_attributo");
    EXPECT_EQ(request->args, std::vector<std::string>{"cognome"});
  }
  // Members other than the frame's are read past, whatever they hold.
  auto extra = json_frame::read_request(
      R"({"id":{"a":[1,[2,{"b":null}]]},"name":"leggi_attributo","args":["cognome"]})");
  ASSERT_TRUE(extra.has_value());
  EXPECT_EQ(extra->args, std::vector<std::string>{"cognome"});
  // A member given twice counts with its last value, as in a JSON object.
  auto twice = json_frame::read_request(R"({"name":7,"args":[1],"name":"new","args":[]})");
  ASSERT_TRUE(twice.has_value());
  EXPECT_EQ(twice->name, "new");
  EXPECT_TRUE(twice->args.empty());
  auto no_args = json_frame::read_request(R"({"name":"new"})");
  ASSERT_TRUE(no_args.has_value());
  EXPECT_TRUE(no_args->args.empty());
  auto answer = json_frame::read_answer(R"( {"error" : "\u00e8 un errore"} )");
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->is_error);
  EXPECT_EQ(answer->text, "è un errore");
}

TEST(JsonFrame, WhatIsNotAFrameIsRefused) {
  const std::string requests[] = {
      "",
      "not json",
      "[\"new\"]",
      R"({"args":[]})",
      R"({"name":7})",
      R"({"name":"x","args":["a",1]})",
      R"({"name":"x","args":"a"})",
      R"({"name":"x",)",
      "{\"name\":\"x\",\"args\":[\"a\xff\"]}",
      "{\"name\":\"x\",\"args\":[\"a\tb\"]}",
  };
  for (const std::string& line : requests) {
    EXPECT_FALSE(json_frame::read_request(line).has_value()) << line;
  }
  const std::string answers[] = {"", R"({"risultato":"x"})", R"({"result":1})",
                                 R"({"result":"x"} trailing)", R"({"result":"x)"};
  for (const std::string& line : answers) {
    EXPECT_FALSE(json_frame::read_answer(line).has_value()) << line;
  }
}

// A line is refused before it builds a document far larger than itself:
// deep nesting stops the reading at once, and a request holds at most 64
// arguments (a line of empty texts would build a list ten times its size).
TEST(JsonFrame, LinesThatWouldBuildFarMoreThanThemselvesAreRefused) {
  auto nested = [](size_t depth, const std::string& head) {
    return head + std::string(depth, '[') + std::string(depth, ']') + "]}";
  };
  EXPECT_TRUE(json_frame::read_request(nested(13, R"({"name":"x","args":[],"id":[)")));
  EXPECT_FALSE(json_frame::read_request(nested(15, R"({"name":"x","args":[],"id":[)")));
  EXPECT_FALSE(json_frame::read_answer(nested(15, R"({"result":"x","id":[)")));

  auto with_args = [](size_t count, bool compact) {
    std::string line = compact ? R"({"name":"x","args":[)" : R"({ "name" : "x", "args" : [)";
    for (size_t i = 0; i < count; ++i)
      line += i == 0 ? R"("")" : R"(,"")";
    return line + "]}";
  };
  for (bool compact : {true, false}) {
    auto most = json_frame::read_request(with_args(64, compact));
    ASSERT_TRUE(most.has_value()) << compact;
    EXPECT_EQ(most->args.size(), 64u);
    EXPECT_FALSE(json_frame::read_request(with_args(65, compact))) << compact;
  }

  if (!host_test::kAddressSpaceLimitWorks)
    GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  // 16 million nested arrays in a 32 MB line: a document of gigabytes.
  const std::string deep = nested(size_t{16} << 20, R"({"name":"x","args":[)");
  auto read = [&] { return std::string(json_frame::read_request(deep) ? "read" : "refused"); };
  EXPECT_EQ(host_test::run_with_memory_headroom(size_t{64} << 20, read), "refused");
}

}  // namespace
