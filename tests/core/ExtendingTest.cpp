// docs/extending.md against the code: every file it names exists and every name it quotes is
// one the sources use, each field table lists its entry's fields in order, and the layers table
// is cmake/Layers.cmake's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MarkdownTable.h"

namespace orbitscope {
namespace {

namespace fs = std::filesystem;
using testing::TableRows;

const fs::path kSource = ORBITSCOPE_SOURCE_DIR;
const std::string kPage = (kSource / "docs" / "extending.md").string();

std::string TextOf(const fs::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The texts in backquotes.
std::vector<std::string> Quoted(const std::string& text) {
    std::vector<std::string> quoted;
    const std::regex code("`([^`]+)`");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), code);
         it != std::sregex_iterator(); ++it) {
        quoted.push_back((*it)[1]);
    }
    return quoted;
}

bool IsPath(const std::string& quoted) {
    return quoted.find('/') != std::string::npos && quoted.find(' ') == std::string::npos;
}

// Every identifier in the sources, the build files and the window's form.
std::set<std::string> IdentifiersOfTheSources() {
    std::set<std::string> names;
    const std::set<std::string> kinds{".h", ".cpp", ".py", ".cmake", ".txt", ".ui"};
    const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
    for (const char* folder : {"platform", "engine", "modes", "output", "batch", "python", "ui",
                               "app", "tests", "bench", "cmake"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            if (!entry.is_regular_file() || !kinds.contains(entry.path().extension().string()))
                continue;
            const std::string text = TextOf(entry.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), identifier);
                 it != std::sregex_iterator(); ++it) {
                names.insert(it->str());
            }
        }
    }
    return names;
}

TEST(ExtendingPage, EveryFileItNamesExists) {
    int paths = 0;
    for (const std::string& quoted : Quoted(TextOf(kPage))) {
        if (!IsPath(quoted)) continue;
        ++paths;
        EXPECT_TRUE(fs::exists(kSource / quoted)) << quoted;
    }
    EXPECT_GT(paths, 0);
}

// A quoted name (`ViewHost::Shows`, `OptionRows()`, `EntryOf(id).flag`): each identifier of
// its leading chain is one the sources use.
TEST(ExtendingPage, EveryNameItQuotesIsInTheCode) {
    const std::set<std::string> names = IdentifiersOfTheSources();
    const std::regex chain("^([A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*)([(<.].*)?$");
    const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
    int quotedNames = 0;
    for (const std::string& quoted : Quoted(TextOf(kPage))) {
        std::smatch match;
        if (IsPath(quoted) || !std::regex_match(quoted, match, chain)) continue;
        ++quotedNames;
        const std::string lead = match[1];
        for (auto it = std::sregex_iterator(lead.begin(), lead.end(), identifier);
             it != std::sregex_iterator(); ++it) {
            EXPECT_TRUE(names.contains(it->str())) << it->str() << " in `" << quoted << "`";
        }
    }
    EXPECT_GT(quotedNames, 0);
}

// The fields of `struct name { ... };` in `header`, in order: the name before each `;` at the
// top of the body, or a function pointer's inside `(*...)`.
std::vector<std::string> FieldsOf(const std::string& header, const std::string& name) {
    std::string text = TextOf(kSource / header);
    text = std::regex_replace(text, std::regex("//[^\n]*"), "");
    const std::size_t open = text.find("struct " + name + " {");
    EXPECT_NE(open, std::string::npos) << name << " in " << header;
    if (open == std::string::npos) return {};
    std::vector<std::string> fields;
    std::string declaration;
    int depth = 0;
    for (std::size_t at = text.find('{', open) + 1; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '{' || c == '(') ++depth;
        if (c == '}' || c == ')') --depth;
        if (depth < 0) break;
        if (c == '{' && depth == 1) {
            // A member function's body: no field.
            const std::size_t close = text.find('}', at);
            at = close;
            --depth;
            declaration.clear();
            continue;
        }
        if (c != ';' || depth != 0) {
            declaration += c;
            continue;
        }
        std::smatch match;
        if (std::regex_search(declaration, match, std::regex(R"(\(\*\s*([A-Za-z_]\w*)\))"))) {
            fields.push_back(match[1]);
        } else if (declaration.find('(') == std::string::npos &&
                   std::regex_search(declaration, match,
                                     std::regex(R"(([A-Za-z_]\w*)\s*(=[^=]*|\{[^}]*\})?\s*$)"))) {
            fields.push_back(match[1]);
        }
        declaration.clear();
    }
    return fields;
}

std::vector<std::string> FirstColumn(const std::string& section) {
    std::vector<std::string> names;
    for (const auto& row : TableRows(kPage.c_str(), section)) {
        std::string name = row.front();
        if (name.size() > 2 && name.front() == '`') name = name.substr(1, name.size() - 2);
        names.push_back(name);
    }
    return names;
}

TEST(ExtendingPage, FieldTablesAreTheEntriesFields) {
    const struct {
        const char* section;
        const char* header;
        const char* entry;
    } kTables[] = {
        {"An equation", "engine/Equations.h", "Equation"},
        {"An analysis beside the verdict", "engine/OrbitAnalysis.h", "OrbitAnalysisEntry"},
        {"A batch option", "batch/BatchOptionTable.h", "OptionRow"},
        {"A view of the chart's menu", "ui/views/ViewTable.h", "ViewEntry"},
    };
    for (const auto& table : kTables) {
        const std::vector<std::string> fields = FieldsOf(table.header, table.entry);
        EXPECT_FALSE(fields.empty()) << table.entry;
        EXPECT_EQ(FirstColumn(table.section), fields) << table.entry;
    }
}

// ORBITSCOPE_LAYER_ui_chart's folders, by the layer's folder, "ui/chart/".
std::map<std::string, std::string> LayersOfTheBuild() {
    std::map<std::string, std::string> layers;
    const std::string text = TextOf(kSource / "cmake" / "Layers.cmake");
    const std::regex row(R"(set\(ORBITSCOPE_LAYER_(\w+) ([^)]*)\))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row);
         it != std::sregex_iterator(); ++it) {
        std::string folder = (*it)[1];
        if (folder.starts_with("ui_")) folder[2] = '/';
        std::string folders = std::regex_replace((*it)[2].str(), std::regex(" "), ", ");
        layers[folder + "/"] = folders;
    }
    return layers;
}

TEST(ExtendingPage, LayersTableIsTheBuilds) {
    std::map<std::string, std::string> documented;
    for (const auto& row : TableRows(kPage.c_str(), "The layers")) {
        ASSERT_EQ(row.size(), 3u);
        documented[row[0].substr(1, row[0].size() - 2)] = row[1];
    }
    EXPECT_EQ(documented, LayersOfTheBuild());
}

}  // namespace
}  // namespace orbitscope
