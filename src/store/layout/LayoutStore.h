// The remembered layout in the data file's section 界面: the column widths
// (by column), the order the columns are shown in, and the window's normal
// position and size and whether it was maximised. Each is read back only
// when it is whole and sensible; otherwise the default stays.
//
//   [界面]
//   列宽=40,70,60,100,100,0,70,...   20 widths, column 0 first
//   列序=0,1,2,...                    the 20 column numbers as shown
//   窗口=100,100,1200,600             left, top, width, height
//   最大化=0
#pragma once

#include <array>

#include "core/RecordGrid.h"
#include "store/datafile/DataFile.h"

namespace hetian {

struct ColumnLayout {
    std::array<int, RecordGrid::kColumns> widths{};
    std::array<int, RecordGrid::kColumns> order{};  // a permutation of 0..19
};

struct WindowBox {
    int left = 0, top = 0, width = 0, height = 0;
    bool maximised = false;
};

struct StoredLayout {
    bool hasColumns = false;
    ColumnLayout columns;
    bool hasWindow = false;
    WindowBox window;
};

// The widths the grid is made with and the columns in their own order.
ColumnLayout DefaultColumnLayout();

StoredLayout ReadStoredLayout(const DataFile::Snapshot& stored);
// Writes the section's four keys in one replacement; other sections stay.
bool StoreLayout(DataFile& file, const ColumnLayout& columns, const WindowBox& window);
// The four keys go back into a data file deleted while the program runs
// (DataFile::KeepAcrossDeletion); before the start-up snapshot.
void KeepLayoutAcrossDeletion(DataFile& file);

}  // namespace hetian
