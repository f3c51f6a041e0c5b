// The MANIFEST.tsv of a folder of the shared corpus of real-world files: one row a file,
// columns by their header names. Reading it also checks that every file of the folder has
// exactly one row and every row a file, so that a file added or lost is a failure.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace corpus {

using Row = std::map<std::string, std::string>;  // column name -> cell

inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) cells.push_back(cell);
  if (!line.empty() && line.back() == '\t') cells.emplace_back();
  return cells;
}

// The rows of FOLDER/MANIFEST.tsv. Empty (with a failure) when it cannot be read.
inline std::vector<Row> ReadManifest(const std::filesystem::path& folder) {
  std::ifstream in(folder / "MANIFEST.tsv");
  std::vector<Row> rows;
  std::string line;
  if (!std::getline(in, line)) {
    ADD_FAILURE() << "no MANIFEST.tsv in " << folder;
    return rows;
  }
  const std::vector<std::string> header = SplitTabs(line);
  std::set<std::string> named;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> cells = SplitTabs(line);
    EXPECT_EQ(cells.size(), header.size()) << "row: " << line;
    Row row;
    for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
    EXPECT_TRUE(named.insert(row["file"]).second) << row["file"] << " has two rows";
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / row["file"])) << row["file"] << " has a row but no file";
    rows.push_back(std::move(row));
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == "MANIFEST.tsv") continue;
    EXPECT_TRUE(named.count(name)) << name << " has no row in the manifest";
  }
  return rows;
}

}  // namespace corpus
