// Strict base64 under both rules (white space skipped or refused), and
// against coreutils' base64 and basenc as the peers that write it.
#include "convert/strict_base64.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/support/command_run.h"

namespace wirekit {
namespace {

// What a text reads as: its bytes, or "refused at N".
std::string Outcome(std::string_view text, bool skip_white_space) {
  StrictBase64Error error;
  const std::optional<Bytes> bytes = ReadStrictBase64(text, {.skip_white_space = skip_white_space}, &error);
  if (!bytes) return "refused at " + std::to_string(error.offset);
  return std::string(bytes->begin(), bytes->end());
}

TEST(StrictBase64, ReadsUnderEitherRule) {
  const struct {
    std::string text;
    std::string skipping;      // white space skipped
    std::string not_skipping;  // white space refused
  } cases[] = {
      {"CJYBEgNhYmM=", "\x08\x96\x01\x12\x03" "abc", "\x08\x96\x01\x12\x03" "abc"},
      {"CJYBEgNhYmM", "\x08\x96\x01\x12\x03" "abc", "\x08\x96\x01\x12\x03" "abc"},  // padding optional
      {" CJYB\r\n\tEgNh YmM= \n", "\x08\x96\x01\x12\x03" "abc", "refused at 0"},
      {"YQ== ", "a", "refused at 4"},                 // white space after the padding
      {"", "", ""},
      {"YR", "a", "a"},                               // unused bits of the last character ignored
      {"-_-_", "\xFB\xFF\xBF", "\xFB\xFF\xBF"},       // URL-safe
      {"+/+/", "\xFB\xFF\xBF", "\xFB\xFF\xBF"},       // standard
      {"CJ!B", "refused at 2", "refused at 2"},
      {"+/-_", "refused at 2", "refused at 2"},       // both alphabets in one text
      {"QUJD REVG", "ABCDEF", "refused at 4"},
      {"CJYBE", "refused at 4", "refused at 4"},      // a last group of one character
      {"CJYB=", "refused at 4", "refused at 4"},      // padding after a complete group
      {"CJY=B", "refused at 4", "refused at 4"},      // a digit after the padding
      {"CJY==", "refused at 4", "refused at 4"},      // more padding than the group needs
      {"CJ=", "refused at 3", "refused at 3"},        // padding that does not complete the group
      {"CJYB\xE4\xB8\xAD", "refused at 4", "refused at 4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Outcome(c.text, true), c.skipping) << c.text;
    EXPECT_EQ(Outcome(c.text, false), c.not_skipping) << c.text;
  }
}

std::string Output(const std::string& command) { return testing::RunCommand(command).output; }

TEST(StrictBase64, ReadsWhatThePeersWrite) {
  std::mt19937 random(20261213);  // fixed: a failure names its length
  const auto path = std::filesystem::temp_directory_path() / ("wirekit_strict_base64_" + std::to_string(::getpid()));
  for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{58}, std::size_t{1000}}) {
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    std::ofstream(path, std::ios::binary) << bytes;
    // Lines of 76 characters, padded; URL-safe on one line, padding dropped.
    const std::string wrapped = Output("base64 '" + path.string() + "'");
    std::string url_safe = Output("basenc --base64url -w0 '" + path.string() + "'");
    ASSERT_FALSE(wrapped.empty()) << "coreutils' base64 is missing";
    while (!url_safe.empty() && url_safe.back() == '=') url_safe.pop_back();
    EXPECT_EQ(Outcome(wrapped, true), bytes) << size;
    EXPECT_EQ(Outcome(url_safe, false), bytes) << size;
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace wirekit
