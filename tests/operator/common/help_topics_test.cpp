// The help that a Help button, a what's-this click or a numbered message opens is a file of the
// data folder, named by a number in the code. A number with no file behind it opens a window that
// says only that there is no help, at the moment the operator most needs it.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const fs::path kSources = SOURCE_FOLDER;
const fs::path kHelp = kSources / "data" / "help";

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Where a topic is named: a topic or message constant, a call that shows one, a message or topic
/// field, a limit's message, and the last column of a row of controls.
const std::regex kReferences[] = {
    std::regex(R"(\bk\w*(?:Topic|Message|Msg)\w*\s*(?:=|\{)\s*(\d{3,4})\b)"),
    std::regex(R"(\b(?:HelpMsgBox|SetHelpTopic|ShowHelpTopic)\(\s*(\d{3,4})\b)"),
    std::regex(R"(\b\w*(?:message|help_topic)\s*=\s*(\d{3,4})\b)"),
    std::regex(R"(EntryRange\{[^{}]*,\s*(\d{3,4})\})"),
    std::regex(R"("[^"\n]*"[^\n{}"]*,\s*(\d{3,4})\s*\})"),
};

/// Each topic named in the code, with a file that names it.
std::map<int, fs::path> TopicsNamedInCode() {
  std::map<int, fs::path> topics;
  for (const char* room : {"operator", "calculator", "platform"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kSources / room)) {
      const std::string extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string code = Contents(entry.path());
      for (const std::regex& reference : kReferences) {
        for (std::sregex_iterator at(code.begin(), code.end(), reference), end; at != end; ++at) {
          topics.emplace(std::stoi((*at)[1]), entry.path().lexically_relative(kSources));
        }
      }
    }
  }
  return topics;
}

TEST(HelpTopics, EveryTopicThatTheCodeOpensExists) {
  const std::map<int, fs::path> topics = TopicsNamedInCode();
  // The scan itself must find the screens' topics, or the test proves nothing.
  ASSERT_GT(topics.size(), 100u);
  for (const auto& [topic, where] : topics) {
    EXPECT_TRUE(fs::exists(kHelp / (std::to_string(topic) + ".md")))
        << "topic " << topic << ", named in " << where.string() << ", has no file";
  }
}

TEST(HelpTopics, EachHasATitleAndTextAndItsLinksLeadToTopics) {
  const std::regex link(R"(\]\((\w+)\.md\))");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(kHelp)) names.insert(entry.path().stem());
  ASSERT_TRUE(names.contains("contents"));

  for (const std::string& name : names) {
    const std::string text = Contents(kHelp / (name + ".md"));
    EXPECT_TRUE(text.starts_with("# ")) << name << ".md has no title";
    const size_t body = text.find('\n');
    EXPECT_TRUE(body != text.npos && text.find_first_not_of(" \r\n", body) != text.npos)
        << name << ".md says nothing beyond its title";
    for (std::sregex_iterator at(text.begin(), text.end(), link), end; at != end; ++at) {
      EXPECT_TRUE(names.contains((*at)[1])) << name << ".md links to a missing " << (*at)[1];
    }
  }
}

}  // namespace
}  // namespace quorvel
