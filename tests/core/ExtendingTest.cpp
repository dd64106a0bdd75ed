// docs/extending.md against the code: every file it names exists and every name it quotes is
// one the sources use, each field table lists its entry's fields in order, and the layers table
// is cmake/Layers.cmake's.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "MarkdownTable.h"

namespace orbitscope {
namespace {

namespace fs = std::filesystem;
using testing::TableRows;

const fs::path kSource = ORBITSCOPE_SOURCE_DIR;
// Must stay below kSource, because objects at namespace scope are initialised in the order they
// are defined in a file.
const std::string kPage = (kSource / "docs" / "extending.md").string();

// A file that cannot be opened reads as an empty text and raises no error, so the tests below also
// check that they found something to compare.
std::string TextOf(const fs::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool StartsName(char c) {
    // The cast is needed because std::isalpha is undefined for negative values, which the bytes of
    // non-ASCII letters become where char is signed.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool InName(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The identifiers of `text`, in order.
std::vector<std::string> NamesOf(std::string_view text) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at < text.size();) {
        if (!StartsName(text[at])) {
            // A number's digits and letters are no name.
            const bool number = std::isdigit(static_cast<unsigned char>(text[at]));
            // Steps on by at least one character, so punctuation cannot stall the loop. After a
            // digit the rest of the literal goes too: "20u" leaves no name "u".
            ++at;
            while (number && at < text.size() && InName(text[at])) ++at;
            continue;
        }
        const std::size_t from = at;
        while (at < text.size() && InName(text[at])) ++at;
        // Copies the characters into a string of its own, so the names outlive the text that was
        // passed in.
        names.emplace_back(text.substr(from, at - from));
    }
    return names;
}

// The texts in backquotes.
std::vector<std::string> Quoted(const std::string& text) {
    std::vector<std::string> quoted;
    // Backquotes are paired strictly in order of appearance: "`a` or `b`" gives "a" and "b", and
    // "or" is never taken because the search resumes after the closing quote.
    for (std::size_t open = text.find('`'); open != std::string::npos;) {
        const std::size_t close = text.find('`', open + 1);
        // A last backquote without a partner quotes nothing.
        if (close == std::string::npos) break;
        quoted.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('`', close + 1);
    }
    return quoted;
}

bool IsPath(const std::string& quoted) {
    // The slash decides which of the two page tests takes a quoted text: a path is looked up on
    // disk, everything else among the identifiers. A space rules out expressions such as "a / b".
    return quoted.find('/') != std::string::npos && quoted.find(' ') == std::string::npos;
}

// The names of a quoted chain such as `ViewHost::Shows`, `OptionRows()` or `EntryOf(id).flag`:
// the identifiers before the first "(", "<" or "."; none when the text is no such chain.
std::vector<std::string> ChainOf(const std::string& quoted) {
    // With none of the three characters present, end is npos and substr keeps the whole text.
    const std::size_t end = quoted.find_first_of("(<.");
    const std::string lead = quoted.substr(0, end);
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < lead.size()) {
        // One character out of place discards the names already gathered: "a b" yields nothing,
        // not "a", and neither does an option such as "--flag".
        if (!StartsName(lead[at])) return {};
        const std::size_t from = at;
        while (at < lead.size() && InName(lead[at])) ++at;
        names.push_back(lead.substr(from, at - from));
        if (at == lead.size()) break;
        if (lead.compare(at, 2, "::") != 0) return {};
        at += 2;
    }
    return names;
}

// Every identifier in the sources, the build files and the window's form.
std::set<std::string> IdentifiersOfTheSources() {
    std::set<std::string> names;
    const std::set<std::string> kinds{".h", ".cpp", ".py", ".cmake", ".txt", ".ui"};
    for (const char* folder : {"platform", "engine", "modes", "output", "batch", "python", "ui",
                               "app", "tests", "bench", "cmake"}) {
        // The iterator throws when a folder does not exist, so this list has to follow any
        // renaming of the source folders.
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            if (!entry.is_regular_file() || !kinds.contains(entry.path().extension().string()))
                continue;
            for (std::string& name : NamesOf(TextOf(entry.path()))) names.insert(std::move(name));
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
    // Without this count, a page that is empty or could not be read would pass with nothing
    // checked.
    EXPECT_GT(paths, 0);
}

TEST(ExtendingPage, EveryNameItQuotesIsInTheCode) {
    const std::set<std::string> names = IdentifiersOfTheSources();
    int quotedNames = 0;
    for (const std::string& quoted : Quoted(TextOf(kPage))) {
        if (IsPath(quoted)) continue;
        for (const std::string& name : ChainOf(quoted)) {
            ++quotedNames;
            EXPECT_TRUE(names.contains(name)) << name << " in `" << quoted << "`";
        }
    }
    EXPECT_GT(quotedNames, 0);
}

// `text` without its line comments.
std::string WithoutComments(const std::string& text) {
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t comment = text.find("//", at);
        // When no comment is left, comment - at is still larger than the remaining text, and
        // substr cuts it to what there is.
        kept += text.substr(at, comment - at);
        if (comment == std::string::npos) break;
        // Resumes on the line break itself, which is therefore kept and still separates the lines.
        // A comment that ends the text gives npos, which ends the loop.
        at = text.find('\n', comment);
    }
    return kept;
}

// The field a declaration of a struct's body declares: a function pointer's name inside
// "(*...)", else the last name before any initialiser; none for a member function.
std::optional<std::string> FieldOf(const std::string& declaration) {
    // Has to come before the test for "(", since a function pointer contains one as well. In "bool
    // (*applies)(int n)" the first name after "(*" is "applies".
    const std::size_t pointer = declaration.find("(*");
    if (pointer != std::string::npos) {
        const std::vector<std::string> names = NamesOf(declaration.substr(pointer + 2));
        return names.empty() ? std::nullopt : std::optional(names.front());
    }
    if (declaration.find('(') != std::string::npos) return std::nullopt;
    // Cutting at "=" keeps the initialiser's names out: "int n = kMax" gives "n", not "kMax".
    // Without "=", the whole declaration is searched.
    const std::vector<std::string> names = NamesOf(declaration.substr(0, declaration.find('=')));
    return names.empty() ? std::nullopt : std::optional(names.back());
}

// The fields of `struct name { ... };` in `header`, in order.
std::vector<std::string> FieldsOf(const std::string& header, const std::string& name) {
    const std::string text = WithoutComments(TextOf(kSource / header));
    const std::size_t open = text.find("struct " + name + " {");
    // EXPECT and not ASSERT, whose bare return does not compile in a function that returns a
    // value; hence the separate return below.
    EXPECT_NE(open, std::string::npos) << name << " in " << header;
    if (open == std::string::npos) return {};
    std::vector<std::string> fields;
    std::string declaration;
    // Counts open parentheses only, so that a brace or semicolon inside a parameter list ends
    // neither the struct nor a declaration.
    int depth = 0;
    for (std::size_t at = text.find('{', open) + 1; at < text.size(); ++at) {
        const char c = text[at];
        if (depth == 0 && c == '}') break;
        if (depth == 0 && c == '{') {
            // A member function's body: no field.
            at = text.find('}', at);
            // Drops the signature gathered so far, which would otherwise run into the next
            // declaration. The loop's own increment then steps past the closing brace.
            declaration.clear();
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c != ';' || depth != 0) {
            declaration += c;
            continue;
        }
        if (const std::optional<std::string> field = FieldOf(declaration)) fields.push_back(*field);
        declaration.clear();
    }
    return fields;
}

std::vector<std::string> FirstColumn(const std::string& section) {
    std::vector<std::string> names;
    for (const auto& row : TableRows(kPage.c_str(), section)) {
        std::string name = row.front();
        // Strips the backquotes around a cell, so "`name`" compares equal to the bare field name;
        // a cell without them stays as it is.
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
        // Two empty lists would compare equal, so the struct must have yielded fields before the
        // comparison means anything.
        EXPECT_FALSE(fields.empty()) << table.entry;
        // Comparing vectors makes the order count: moving a field in the struct means moving its
        // row on the page.
        EXPECT_EQ(FirstColumn(table.section), fields) << table.entry;
    }
}

// The folders each layer of cmake/Layers.cmake may include, "platform, engine", by the
// layer's folder, "ui/chart/" for ORBITSCOPE_LAYER_ui_chart.
std::map<std::string, std::string> LayersOfTheBuild() {
    std::map<std::string, std::string> layers;
    const std::string text = TextOf(kSource / "cmake" / "Layers.cmake");
    const std::string set = "set(ORBITSCOPE_LAYER_";
    for (std::size_t at = text.find(set); at != std::string::npos; at = text.find(set, at)) {
        at += set.size();
        const std::size_t space = text.find(' ', at);
        const std::size_t close = text.find(')', space);
        // For "set(ORBITSCOPE_LAYER_ui_chart platform engine)" this is "ui_chart", which becomes
        // the key "ui/chart/" with the value "platform, engine".
        std::string folder = text.substr(at, space - at);
        if (folder.starts_with("ui_")) folder[2] = '/';
        std::string folders;
        // Reading by whitespace makes the spacing and line breaks between the listed folders
        // irrelevant.
        std::istringstream listed(text.substr(space, close - space));
        for (std::string name; listed >> name;) folders += (folders.empty() ? "" : ", ") + name;
        layers[folder + "/"] = folders;
    }
    return layers;
}
TEST(ExtendingPage, LayersTableIsTheBuilds) {
    std::map<std::string, std::string> documented;
    for (const auto& row : TableRows(kPage.c_str(), "The layers")) {
        // Stops the test here, because the lines below index the row's cells without checking.
        ASSERT_EQ(row.size(), 3u);
        documented[row[0].substr(1, row[0].size() - 2)] = row[1];
    }
    // Equality works both ways: a layer found only on the page fails, and so does one found only
    // in the build. The order of layers does not matter, but that of the folders within one does.
    EXPECT_EQ(documented, LayersOfTheBuild());
}

}  // namespace
}  // namespace orbitscope
