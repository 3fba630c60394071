// The fake grid view starts with the program's default column widths.
#include "support/FakePorts.h"

#include "core/GbkText.h"
#include "core/Texts.h"

namespace hetian::testing {

FakeGridView::FakeGridView() {
    // Keeps the order of kColumns, so widths[i] belongs to column i.
    for (const auto& column : texts::kColumns) widths.push_back(column.width);
}

// An empty answerPath plays a cancelled dialog: the call is still logged, path is overwritten with
// the empty value, and false comes back.
bool FakeDataDialogs::AskExportPath(const Text& defaultName, std::filesystem::path& path) {
    asked.push_back("export " + GbkToUtf8(defaultName));
    path = answerPath;
    return !answerPath.empty();
}

bool FakeDataDialogs::AskImportPath(std::filesystem::path& path) {
    asked.push_back("import");
    path = answerPath;
    return !answerPath.empty();
}

// Returns the preset chosen unchecked against backups, even when that list is empty.
int FakeDataDialogs::ChooseBackup(const std::vector<BackupChoice>& backups) {
    listed = backups;
    asked.push_back("backups");
    return chosen;
}

}  // namespace hetian::testing
