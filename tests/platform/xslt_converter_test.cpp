// The XSLT converter: a conversion read back as UTF-8, failures reported by
// status, and style sheets refused external entities, the network and file
// writes.
#include "platform/xslt_converter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

class XsltConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("xslt-test-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = directory_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  static std::string stylesheet(const std::string& output, const std::string& body) {
    return "<?xml version=\"1.0\"?>\n"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n" +
           output + "<xsl:template match=\"/\">" + body + "</xsl:template></xsl:stylesheet>\n";
  }

  std::filesystem::path directory_;
};

TEST_F(XsltConverterTest, ConvertsAndReadsTheResultAsUtf8) {
  const std::string sheet =
      write("latin.xsl", stylesheet("<xsl:output method=\"xml\" encoding=\"ISO-8859-1\"/>",
                                    "<riepilogo><xsl:value-of select=\"/v/@nome\"/></riepilogo>"));
  XsltConverter converter;
  ASSERT_EQ(converter.ParseString("<v nome=\"Nicol\xC3\xB2 \xE2\x82\xAC\"/>"), 0);
  ASSERT_EQ(converter.ConvertByXsl(sheet), 0);
  const std::string result = converter.xml();
  // The text is UTF-8 whatever the style sheet's encoding; the € that
  // ISO-8859-1 lacks comes back from a character reference.
  EXPECT_NE(result.find("<riepilogo>Nicol\xC3\xB2 "), std::string::npos) << result;
  EXPECT_TRUE(result.find("\xE2\x82\xAC") != std::string::npos ||
              result.find("&#8364;") != std::string::npos)
      << result;
  EXPECT_EQ(result.find("encoding"), std::string::npos) << result;
  EXPECT_EQ(result.compare(0, 5, "<?xml"), 0);

  const std::string text_sheet =
      write("text.xsl", stylesheet("<xsl:output method=\"text\" encoding=\"ISO-8859-1\"/>",
                                   "<xsl:value-of select=\"/v/@nome\"/>"));
  // The input is the program's UTF-8 text whatever encoding its declaration names.
  for (const char* declared : {"", "UTF-8", "ISO-8859-1", "UTF-16", "unknown"}) {
    const std::string declaration =
        *declared == '\0' ? ""
                          : std::string("<?xml version=\"1.0\" encoding=\"") + declared + "\"?>";
    ASSERT_EQ(converter.ParseString(declaration + "<v nome=\"citt\xC3\xA0\"/>"), 0) << declared;
    ASSERT_EQ(converter.ConvertByXsl(text_sheet), 0);
    EXPECT_EQ(converter.xml(), "citt\xC3\xA0") << declared;
  }
}

TEST_F(XsltConverterTest, ReportsFailuresByStatus) {
  const std::string good = write("good.xsl", stylesheet("", "<ok/>"));
  const std::string broken = write("broken.xsl", "<xsl:stylesheet");
  const std::string stops =
      write("stops.xsl", stylesheet("", "<xsl:message terminate=\"yes\">fermo</xsl:message>"));
  XsltConverter converter;
  EXPECT_EQ(converter.ConvertByXsl(good), 1);  // nothing parsed yet
  EXPECT_EQ(converter.ParseString("<a><b></a>"), 1);
  EXPECT_EQ(converter.xml(), "");
  EXPECT_EQ(converter.ParseString(""), 1);
  ASSERT_EQ(converter.ParseString("<a/>"), 0);
  EXPECT_EQ(converter.ConvertByXsl((directory_ / "missing.xsl").string()), 1);
  EXPECT_EQ(converter.ConvertByXsl(broken), 1);
  EXPECT_EQ(converter.ConvertByXsl(stops), 1);
  EXPECT_NE(converter.xml().find("<a/>"), std::string::npos);  // the document is kept
  EXPECT_EQ(converter.ConvertByXsl(good), 0);
  EXPECT_NE(converter.xml().find("<ok/>"), std::string::npos);
}

TEST_F(XsltConverterTest, RefusesExternalEntitiesNetworkAndFileWrites) {
  const std::string secret = write("secret.txt", "SEGRETO");
  const std::string copy =
      write("copy.xsl", stylesheet("", "<out><xsl:copy-of select=\"/\"/></out>"));
  XsltConverter converter;

  // An external entity is neither fetched nor expanded.
  const std::string with_entity =
      "<!DOCTYPE x [<!ENTITY e SYSTEM \"file://" + secret + "\">]><x>&e;</x>";
  if (converter.ParseString(with_entity) == 0) {
    ASSERT_EQ(converter.ConvertByXsl(copy), 0);
    EXPECT_EQ(converter.xml().find("SEGRETO"), std::string::npos);
  }

  // An external DTD on the network is not loaded: the parse does not wait on it.
  EXPECT_EQ(converter.ParseString("<!DOCTYPE x SYSTEM \"http://192.0.2.1/x.dtd\"><x/>"), 0);

  // A style sheet may not read from the network nor write files.
  const std::string fetch = write(
      "fetch.xsl", stylesheet("", "<xsl:copy-of select=\"document('http://192.0.2.1/x.xml')\"/>"));
  ASSERT_EQ(converter.ParseString("<a/>"), 0);
  EXPECT_NE(converter.ConvertByXsl(fetch), 0);

  const std::filesystem::path written = directory_ / "written.xml";
  const std::string writer =
      write("writer.xsl",
            "<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\"><xsl:document href=\"" +
                written.string() + "\"><x/></xsl:document><done/></xsl:template></xsl:stylesheet>");
  ASSERT_EQ(converter.ParseString("<a/>"), 0);
  EXPECT_NE(converter.ConvertByXsl(writer), 0);
  EXPECT_FALSE(std::filesystem::exists(written));
}

}  // namespace
}  // namespace platform
