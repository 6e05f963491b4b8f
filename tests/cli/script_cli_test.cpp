// extract-hex and json-list of wirekit-cli, run as a separate program.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Result {
  int status = -1;
  std::string out;
};

// Runs `wirekit-cli ARGS` with `input` as the content of the --input file;
// standard error is dropped.
Result RunCli(const std::string& args, const std::string& input) {
  const auto in_path = std::filesystem::temp_directory_path() / ("wirekit_script_cli_in_" + std::to_string(::getpid()));
  std::ofstream(in_path, std::ios::binary) << input;
  const std::string command =
      std::string("'") + WIREKIT_CLI_PATH + "' " + args + " --input '" + in_path.string() + "' 2>/dev/null";
  Result result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe != nullptr) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
    const int raw_status = ::pclose(pipe);
    result.status = WIFEXITED(raw_status) ? WEXITSTATUS(raw_status) : -1;
  }
  std::filesystem::remove(in_path);
  return result;
}

TEST(ScriptCli, PrintsWhatTheButtonWrote) {
  const struct {
    const char* args;
    std::string input;
    std::string out;
  } kCases[] = {
      {"extract-hex", "12 34 AB", "1234AB\n"},
      {"extract-hex", "0010  48 65 6c 6c 6f\n0020  21 0a\n", "48656c6c6f210a\n"},
      {"extract-hex", "1234", ""},
      {"extract-hex", "中文 ab", "ab\n"},
      {"extract-hex", "no pairs", "匹配失败，请检检查正则语句是否有误，数量：0\n"},
      {"json-list", "[1, 2.5, true, null]", "1,2.5,true,null,\n"},
      {"json-list", R"([[1,2],{"a":3}])", "[1,2],{\"a\":3},\n"},
      {"json-list", R"({"a":"中文","b":[2]})", "\"中文\",[2],\n"},
      {"json-list", "[]\n", ""},
      {"json-list", "while(1){}", ""},
  };
  for (const auto& c : kCases) {
    const Result r = RunCli(c.args, c.input);
    EXPECT_EQ(r.status, 0) << c.args << " " << c.input;
    EXPECT_EQ(r.out, c.out) << c.args << " " << c.input;
  }
}

double ChildrenSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(ScriptCli, EndlessScriptEndsWithinTheTimeLimit) {
  const double before = ChildrenSeconds();
  const Result r = RunCli("json-list", "[(function () { for (;;) {} })()]");
  // The limit is about two seconds of processor time (wall time depends on
  // the machine's load); start-up and the rest of the run add little.
  EXPECT_LT(ChildrenSeconds() - before, 4.0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

}  // namespace
