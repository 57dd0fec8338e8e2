#pragma once

#include <QObject>

namespace tamrek::editor {
class FormulaEditor;
}

namespace tamrek::app {

// A file dropped anywhere on the main window is loaded by the load command, change prompt
// first. Only one local file is taken; other drags (text onto a field) go on as before.
class FileDropLoader : public QObject {
    Q_OBJECT

  public:
    // Watches the editor's drags for as long as it lives, as its child.
    explicit FileDropLoader(editor::FormulaEditor& editor);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    editor::FormulaEditor& editor_;
};

} // namespace tamrek::app
