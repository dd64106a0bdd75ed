// The rows of a Markdown table, for the tests that hold a document to the code.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orbitscope::testing {

// The cells of the table rows in the section `heading` of the Markdown file `path`, the header
// row left out (the rule below it does not start with "| ").
inline std::vector<std::vector<std::string>> TableRows(const char* path,
                                                       const std::string& heading) {
    std::ifstream document(path);
    std::vector<std::vector<std::string>> rows;
    bool inSection = false;
    for (std::string line; std::getline(document, line);) {
        if (line.starts_with("## ")) inSection = line == "## " + heading;
        if (!inSection || !line.starts_with("| ")) continue;
        std::vector<std::string> cells;
        std::istringstream cellsOf(line.substr(2));
        for (std::string cell; std::getline(cellsOf, cell, '|');) {
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    if (!rows.empty()) rows.erase(rows.begin());
    return rows;
}

}  // namespace orbitscope::testing
