#pragma once

// The texts that the editor's commands show, and tamrek-render prints, for each situation.
// UTF-8; "\n" is a line break. The ones with %d are printf formats taking one int. Each is the
// Japanese source of a translation in the context "messages": show it through tr(), and fill a
// format in after its translation.

#include "model/chaos_game.h"
#include "model/ifs_file.h"
#include "model/map_file.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <string>

namespace tamrek::messages {

// A text of this file in the program's language.
inline QString tr(const char* source) {
    return QCoreApplication::translate("messages", source);
}

// A text marked with QT_TRANSLATE_N_NOOP, in the wording for `count` (its %d is filled in
// afterwards).
inline QString tr(const char* source, int count) {
    return QCoreApplication::translate("messages", source, nullptr, count);
}

// A printf format taking one int, translated and filled in with it.
inline QString format(const char* format, int value) {
    return QString::asprintf(tr(format).toUtf8().constData(), value);
}

// The same for a format marked with QT_TRANSLATE_N_NOOP, in the wording for `count`. (A text not
// so marked has no wording for a count other than one.)
inline QString formatCount(const char* format, int count) {
    return QString::asprintf(tr(format, count).toUtf8().constData(), count);
}

// tr() for the texts built as std::string.
inline std::string trText(const char* source) {
    return tr(source).toStdString();
}

inline constexpr const char* ChangePrompt =
    QT_TRANSLATE_NOOP("messages", "変換式の情報に変更があります。\n保存しますか？");

// The checks before a run, in the order they are made.
inline constexpr const char* NoEnabledTransformation =
    QT_TRANSLATE_NOOP("messages", "有効な変換式が指定されていません。");
inline constexpr const char* FirstPointBelowOne =
    QT_TRANSLATE_NOOP("messages", "「描画点数：開始」には１以上の値を指定して下さい。");
inline constexpr const char* LastPointNotAboveFirst = QT_TRANSLATE_NOOP(
    "messages", "「描画点数：終了」には「描画点数：開始」より\n大きな値を指定して下さい。");
inline constexpr const char* LastPointAboveLimitFormat =
    QT_TRANSLATE_NOOP("messages", "「描画点数：終了」は %d 以下として下さい。");

// The warning of a failed run check (empty for Passed), with the limit filled in.
inline std::string runCheckMessage(model::RunCheck check) {
    switch (check) {
    case model::RunCheck::NoEnabledTransformation:
        return trText(NoEnabledTransformation);
    case model::RunCheck::FirstPointBelowOne:
        return trText(FirstPointBelowOne);
    case model::RunCheck::LastPointNotAboveFirst:
        return trText(LastPointNotAboveFirst);
    case model::RunCheck::LastPointAboveLimit:
        return format(LastPointAboveLimitFormat, model::MaxLastPoint).toStdString();
    case model::RunCheck::Passed:
        break;
    }
    return {};
}

inline constexpr const char* LoadCannotOpen =
    QT_TRANSLATE_NOOP("messages", "ファイルから読み出すことができません。");
inline constexpr const char* LoadFormatError = QT_TRANSLATE_NOOP(
    "messages", "データフォーマットエラー。\n正しく読み出すことができませんでした。");
inline constexpr const char* LoadDoneFormat =
    QT_TRANSLATE_N_NOOP("messages", "%d 個の変換式を読み込みました。");

inline constexpr const char* SaveNotice = QT_TRANSLATE_NOOP(
    "messages", "「有効（使用する）」がチェックされていない変換式の情報は\n保存されません。");
inline constexpr const char* SaveCannotOpen =
    QT_TRANSLATE_NOOP("messages", "ファイルに書き込むことができません。");

// A failed save: SaveCannotOpen, then on a line of its own the file's name and the reason as the
// system gave it ("fern.png: Permission denied"), as far as they are known.
inline std::string saveCannotOpenMessage(const std::string& fileName, const std::string& reason) {
    std::string detail = fileName;
    if (!reason.empty()) {
        detail += (detail.empty() ? "" : ": ") + reason;
    }
    const std::string cannotOpen = trText(SaveCannotOpen);
    return detail.empty() ? cannotOpen : cannotOpen + "\n" + detail;
}
inline constexpr const char* SaveDoneFormat =
    QT_TRANSLATE_N_NOOP("messages", "%d 個の変換式を保存しました。");

// The canvas's copy and print commands.
inline constexpr const char* ClipboardCannotOpen =
    QT_TRANSLATE_NOOP("messages", "クリップボートをオープンすることができません。");
inline constexpr const char* ClipboardCannotEmpty =
    QT_TRANSLATE_NOOP("messages", "クリップボートの現在の内容を削除できません。");
inline constexpr const char* ClipboardCannotPut =
    QT_TRANSLATE_NOOP("messages", "クリップボートにデータを転送できません。");
inline constexpr const char* PrintCannotStartDoc =
    QT_TRANSLATE_NOOP("messages", "プリンタの初期化に失敗しました。");
inline constexpr const char* PrintCannotStartPage =
    QT_TRANSLATE_NOOP("messages", "ページの印刷が開始できません。");

// The canvas's context menu: its copy and print buttons, with their keys.
inline constexpr const char* CopyMenuText = QT_TRANSLATE_NOOP("messages", "コピー");
inline constexpr const char* PrintMenuText = QT_TRANSLATE_NOOP("messages", "印刷...");
// The canvas's context menu: the picture saved as a PNG file, at the canvas's size or larger.
inline constexpr const char* SavePictureMenuText = QT_TRANSLATE_NOOP("messages", "画像を保存...");
inline constexpr const char* SaveLargePictureMenuText =
    QT_TRANSLATE_NOOP("messages", "大きな画像を保存...");
inline constexpr const char* PictureFileFilter =
    QT_TRANSLATE_NOOP("messages", "PNG 画像 (*.png)|*.png||");
inline constexpr const char* PictureFileExtension = ".png";
inline constexpr const char* LargePictureTitle = QT_TRANSLATE_NOOP("messages", "大きな画像を保存");
inline constexpr const char* LargePictureWidthLabel =
    QT_TRANSLATE_NOOP("messages", "幅（ピクセル）(&W):");
inline constexpr const char* LargePictureHeightLabel =
    QT_TRANSLATE_NOOP("messages", "高さ（ピクセル）(&H):");
inline constexpr const char* LargePictureLastPointLabel =
    QT_TRANSLATE_NOOP("messages", "描画点数：終了(&E):");
inline constexpr const char* LargePictureProgress =
    QT_TRANSLATE_NOOP("messages", "画像を描画しています...");
inline constexpr const char* LargePictureEncoding =
    QT_TRANSLATE_NOOP("messages", "画像をファイルに書き込んでいます...");
inline constexpr const char* LargePictureCancel = QT_TRANSLATE_NOOP("messages", "中止");
inline constexpr const char* LargePictureCancelled =
    QT_TRANSLATE_NOOP("messages", "画像の保存を中止しました。\nファイルは作成されていません。");
inline constexpr const char* LargePictureNoMemory = QT_TRANSLATE_NOOP(
    "messages", "画像を作成するためのメモリが足りません。\nより小さな大きさを指定して下さい。");

// The print dialog, and its tab for the paper.
inline constexpr const char* PrintDialogTitle = QT_TRANSLATE_NOOP("messages", "印刷");
inline constexpr const char* PaperTabTitle = QT_TRANSLATE_NOOP("messages", "用紙");
inline constexpr const char* PaperSizeLabel = QT_TRANSLATE_NOOP("messages", "用紙サイズ(&S):");
inline constexpr const char* OrientationGroup = QT_TRANSLATE_NOOP("messages", "印刷の向き");
inline constexpr const char* PortraitText = QT_TRANSLATE_NOOP("messages", "縦(&T)");
inline constexpr const char* LandscapeText = QT_TRANSLATE_NOOP("messages", "横(&L)");

// The canvas's fractal dimension command: the estimate, then what the maps give.
inline constexpr const char* DimensionMenuText = QT_TRANSLATE_NOOP("messages", "フラクタル次元...");
inline constexpr const char* DimensionEstimateFormat = QT_TRANSLATE_NOOP(
    "messages",
    "ボックスカウント次元（推定）：%.3f\n（%d 点を、一辺 %.3g から %.3g までの箱で数えました）");
inline constexpr const char* DimensionNoEstimateFormat =
    QT_TRANSLATE_NOOP("messages", "ボックスカウント次元（推定）：求められません\n（%d "
                                  "点では少なすぎるか、点が広がっていません）");
inline constexpr const char* SimilarityDimensionFormat =
    QT_TRANSLATE_NOOP("messages", "相似次元：%.3f");
inline constexpr const char* AffinityDimensionFormat = QT_TRANSLATE_NOOP(
    "messages", "アフィン次元：%.3f\n（相似でない変換式があるため、特異値から求めました）");
inline constexpr const char* NoMapDimension = QT_TRANSLATE_NOOP(
    "messages",
    "縮小しない変換式があるため、変換式から次元を求めることはできません。\n推定値だけが目安です。");
inline constexpr const char* DimensionOverlapNote =
    QT_TRANSLATE_NOOP("messages", "（2 を超えるのは、変換式の像が重なり合うためです）");

// The canvas's point-by-point trace: its menu entries and what is shown beside the point.
inline constexpr const char* TraceMenuText = QT_TRANSLATE_NOOP("messages", "1 点ずつ描画");
inline constexpr const char* TraceLargeStepMenuText =
    QT_TRANSLATE_NOOP("messages", "100 点ずつ描画");
inline constexpr const char* TraceEndMenuText =
    QT_TRANSLATE_NOOP("messages", "1 点ずつ描画を終える");
inline constexpr const char* TracePointFormat = QT_TRANSLATE_NOOP("messages", "点 %d");
inline constexpr const char* TraceMapFormat = QT_TRANSLATE_NOOP("messages", "式 %d");
inline constexpr const char* TraceStartPoint = QT_TRANSLATE_NOOP("messages", "始点");

// The explorer: the attractor at any zoom, and the copy machine step by step.
inline constexpr const char* ExplorerMenuText = QT_TRANSLATE_NOOP("messages", "拡大表示...");
inline constexpr const char* ExplorerTitle = QT_TRANSLATE_NOOP("messages", "Tamrek 拡大表示");
inline constexpr const char* ExplorerAttractorMode = QT_TRANSLATE_NOOP("messages", "図形");
inline constexpr const char* ExplorerStepsMode = QT_TRANSLATE_NOOP("messages", "図形の反復");
inline constexpr const char* ExplorerSquareShape = QT_TRANSLATE_NOOP("messages", "正方形");
inline constexpr const char* ExplorerTriangleShape = QT_TRANSLATE_NOOP("messages", "三角形");
inline constexpr const char* ExplorerLetterFShape = QT_TRANSLATE_NOOP("messages", "F の字");
inline constexpr const char* ExplorerStepFormat = QT_TRANSLATE_NOOP("messages", "反復 %1 回");
inline constexpr const char* ExplorerCentreXLabel = QT_TRANSLATE_NOOP("messages", "中心 X:");
inline constexpr const char* ExplorerCentreYLabel = QT_TRANSLATE_NOOP("messages", "中心 Y:");
inline constexpr const char* ExplorerZoomLabel = QT_TRANSLATE_NOOP("messages", "倍率:");
inline constexpr const char* ExplorerGoButton = QT_TRANSLATE_NOOP("messages", "移動");
inline constexpr const char* ExplorerStatusFormat =
    QT_TRANSLATE_NOOP("messages", "倍率 %1　中心 (%2, %3)");
// The address of the piece under the pointer, its map numbers in composition order; where
// pieces overlap at the pixel, the first few.
inline constexpr const char* ExplorerAddressFormat = QT_TRANSLATE_NOOP("messages", "番地 %1");
inline constexpr const char* ExplorerAddressOverlapFormat =
    QT_TRANSLATE_NOOP("messages", "番地 %1（重なり）");
inline constexpr const char* ExplorerAddressMoreFormat =
    QT_TRANSLATE_NOOP("messages", "番地 %1 ほか（重なり）");
// What stands between the parts of the explorer's status line.
inline constexpr const char* ExplorerStatusSeparator = QT_TRANSLATE_NOOP("messages", "　");
inline constexpr const char* ExplorerDrawing = QT_TRANSLATE_NOOP("messages", "描画中...");
inline constexpr const char* ExplorerStageNote =
    QT_TRANSLATE_NOOP("messages", "段階ごとの色分けは使えないため、変換式ごとの色で描いています。");
inline constexpr const char* ExplorerChaosGameNote =
    QT_TRANSLATE_NOOP("messages", "縮小しない変換式があるため、点の描画で表示しています。");
inline constexpr const char* ExplorerSlowMapsNote =
    QT_TRANSLATE_NOOP("messages", "縮小の遅い変換式があるため、点の描画で表示しています。");
inline constexpr const char* ExplorerApproximateNote =
    QT_TRANSLATE_NOOP("messages", "近似で表示しています（正確な描画の上限を超えました）。");
inline constexpr const char* ExplorerStripMenuText =
    QT_TRANSLATE_NOOP("messages", "反復 0～5 回を並べて保存...");
// A context menu entry per enabled map: %d its number.
inline constexpr const char* ExplorerFixedPointFormat =
    QT_TRANSLATE_NOOP("messages", "中心を式 %d の不動点に");
inline constexpr const char* ExplorerStripLightQuestion =
    QT_TRANSLATE_NOOP("messages", "印刷用に、白い背景で保存しますか？");
inline constexpr const char* ExplorerSaveSizeTitle =
    QT_TRANSLATE_NOOP("messages", "表示範囲を画像で保存");
inline constexpr const char* ExplorerBadInput =
    QT_TRANSLATE_NOOP("messages", "中心と倍率には数値を入力して下さい（倍率は 0 より大きく）。");
inline constexpr const char* ExplorerZoomTooDeep = QT_TRANSLATE_NOOP(
    "messages", "倍率は 1e13 までです。それより深い拡大では、計算の精度が画素を区別できません。");

// The load and save choosers: their file types and the extension given to a bare name.
inline constexpr const char* DataFileFilter = QT_TRANSLATE_NOOP(
    "messages", "Tamrek データファイル (*.tmk)|*.tmk|すべてのファイル (*.*)|*.*||");
inline constexpr const char* DataFileExtension = ".tmk";

// IFS files: the load chooser's types (both kinds shown at first), the export, the list of a
// file's entries and why an entry cannot be loaded.
inline constexpr const char* LoadFileFilter = QT_TRANSLATE_NOOP(
    "messages",
    "すべての対応ファイル (*.tmk *.ifs)|*.tmk;*.ifs|Tamrek データファイル (*.tmk)|*.tmk|"
    "IFS ファイル (*.ifs)|*.ifs|すべてのファイル (*.*)|*.*||");
inline constexpr const char* IfsFileFilter =
    QT_TRANSLATE_NOOP("messages", "IFS ファイル (*.ifs)|*.ifs|すべてのファイル (*.*)|*.*||");
inline constexpr const char* IfsFileExtension = ".ifs";
// The main window's context menu: its load, save and exit buttons, with their keys.
inline constexpr const char* LoadMenuText = QT_TRANSLATE_NOOP("messages", "読み込み...");
inline constexpr const char* SaveMenuText = QT_TRANSLATE_NOOP("messages", "保存...");
inline constexpr const char* QuitMenuText = QT_TRANSLATE_NOOP("messages", "終了");
inline constexpr const char* IfsExportMenuText =
    QT_TRANSLATE_NOOP("messages", "IFS 形式で書き出し...");
inline constexpr const char* IfsExportDoneFormat =
    QT_TRANSLATE_N_NOOP("messages", "%d 個の変換式を IFS 形式で書き出しました。");
inline constexpr const char* IfsChooserTitle = QT_TRANSLATE_NOOP("messages", "IFS の選択");
inline constexpr const char* IfsChooserLabel =
    QT_TRANSLATE_NOOP("messages", "読み込む IFS を選んで下さい。");
inline constexpr const char* IfsProbabilitiesIgnored = QT_TRANSLATE_NOOP(
    "messages", "ファイルの確率は使用されません。\n変換式は行列式の絶対値に応じて選ばれます。");
inline constexpr const char* IfsNoEntry = QT_TRANSLATE_NOOP(
    "messages", "データフォーマットエラー。\nファイルに IFS が見つかりませんでした。");

// That the entries after the most that are read were left out: a phrase, and a sentence.
inline constexpr const char* IfsEntriesLeftOutFormat =
    QT_TRANSLATE_NOOP("messages", "%1 個目より後の IFS は読み込めません");
inline constexpr const char* IfsEntriesLeftOutSentenceFormat =
    QT_TRANSLATE_NOOP("messages", "%1 個目より後の IFS は読み込めません。");
inline QString ifsEntriesLeftOut(const char* format = IfsEntriesLeftOutFormat) {
    return tr(format).arg(model::MaxIfsEntries);
}

// The list of entries: its number and name, then its maps or that it is three-dimensional; or
// that entries were left out.
inline constexpr const char* IfsEntryItemFormat = QT_TRANSLATE_NOOP("messages", "%1. %2%3");
inline constexpr const char* IfsEntryMapsFormat =
    QT_TRANSLATE_N_NOOP("messages", "（%d 個の変換式）");
inline constexpr const char* IfsEntryThreeDimensional = QT_TRANSLATE_NOOP("messages", "（3 次元）");
inline constexpr const char* IfsEntriesLeftOutItemFormat =
    QT_TRANSLATE_NOOP("messages", "%1. （%2）");

// An item of the list of entries: its number, its name and its maps; for the last item of a
// file whose entries were left out, that they were.
inline std::string ifsEntryItem(const model::IfsEntry& entry, std::size_t number) {
    const QString shownNumber = QString::number(number);
    if (entry.problem == model::IfsProblem::EntriesLeftOut) {
        return tr(IfsEntriesLeftOutItemFormat).arg(shownNumber, ifsEntriesLeftOut()).toStdString();
    }
    const QString kind = entry.threeDimensional
                             ? tr(IfsEntryThreeDimensional)
                             : formatCount(IfsEntryMapsFormat, static_cast<int>(entry.mapCount()));
    return tr(IfsEntryItemFormat)
        .arg(shownNumber, QString::fromStdString(entry.name), kind)
        .toStdString();
}

// Why an entry cannot be loaded, after its name (%1) or that it has none.
inline constexpr const char* IfsCannotLoadFormat =
    QT_TRANSLATE_NOOP("messages", "IFS「%1」を読み込むことができません。\n%2");
inline constexpr const char* UnnamedIfsCannotLoadFormat =
    QT_TRANSLATE_NOOP("messages", "名前のない IFS を読み込むことができません。\n%1");
inline constexpr const char* IfsMissingClosingBrace =
    QT_TRANSLATE_NOOP("messages", "「}」がありません。");
inline constexpr const char* IfsMissingOpeningBrace =
    QT_TRANSLATE_NOOP("messages", "「{」のない「}」があります。");
inline constexpr const char* IfsThreeDimensional =
    QT_TRANSLATE_NOOP("messages", "3 次元の IFS は読み込めません。");
inline constexpr const char* IfsNotANumber =
    QT_TRANSLATE_NOOP("messages", "数値でない値があります。");
inline constexpr const char* IfsNotFinite =
    QT_TRANSLATE_NOOP("messages", "有限でない係数があります。");
inline constexpr const char* IfsEmpty = QT_TRANSLATE_NOOP("messages", "変換式がありません。");
inline constexpr const char* IfsValueCountFormat =
    QT_TRANSLATE_NOOP("messages", "値の個数 %1 が 7 の倍数ではありません。");
inline constexpr const char* IfsTooManyMapsFormat =
    QT_TRANSLATE_NOOP("messages", "変換式が %1 個あります。\n読み込めるのは 8 個までです。");
inline constexpr const char* IfsTooManyEntriesFormat =
    QT_TRANSLATE_NOOP("messages", "ファイルには IFS が %1 個より多くあります。\n");

// Why an entry cannot be loaded, after its name; empty when it can.
inline std::string ifsProblemMessage(const model::IfsEntry& entry) {
    QString reason;
    switch (entry.problem) {
    case model::IfsProblem::None:
        return {};
    case model::IfsProblem::MissingClosingBrace:
        reason = tr(IfsMissingClosingBrace);
        break;
    case model::IfsProblem::MissingOpeningBrace:
        reason = tr(IfsMissingOpeningBrace);
        break;
    case model::IfsProblem::ThreeDimensional:
        reason = tr(IfsThreeDimensional);
        break;
    case model::IfsProblem::NotANumber:
        reason = tr(IfsNotANumber);
        break;
    case model::IfsProblem::NotFinite:
        reason = tr(IfsNotFinite);
        break;
    case model::IfsProblem::Empty:
        reason = tr(IfsEmpty);
        break;
    case model::IfsProblem::ValueCount:
        reason = tr(IfsValueCountFormat).arg(entry.valueCount);
        break;
    case model::IfsProblem::TooManyMaps:
        reason = tr(IfsTooManyMapsFormat).arg(entry.mapCount());
        break;
    case model::IfsProblem::EntriesLeftOut:
        return (tr(IfsTooManyEntriesFormat).arg(model::MaxIfsEntries) +
                ifsEntriesLeftOut(IfsEntriesLeftOutSentenceFormat))
            .toStdString();
    }
    const QString message =
        entry.name.empty()
            ? tr(UnnamedIfsCannotLoadFormat).arg(reason)
            : tr(IfsCannotLoadFormat).arg(QString::fromStdString(entry.name), reason);
    return message.toStdString();
}

// tamrek-render --entry NAME, when the file has no entry of that name among those read; and
// whether entries were left out.
inline constexpr const char* IfsEntryNotFoundFormat =
    QT_TRANSLATE_NOOP("messages", "データフォーマットエラー。\nIFS「%1」が見つかりませんでした。");
inline std::string ifsEntryNotFound(const std::string& name, bool leftOut = false) {
    QString message = tr(IfsEntryNotFoundFormat).arg(QString::fromStdString(name));
    if (leftOut) {
        message += u'\n' + ifsEntriesLeftOut(IfsEntriesLeftOutSentenceFormat);
    }
    return message.toStdString();
}

// Why a file of maps loaded nothing (entryName: the entry asked for); empty when it loaded, or
// when the choice of its entry is left to the user.
inline std::string mapFileProblemMessage(const model::MapFileRead& read,
                                         const std::string& entryName = {}) {
    switch (read.problem) {
    case model::MapFileProblem::None:
    case model::MapFileProblem::EntryToChoose:
        return {};
    case model::MapFileProblem::NotATransformationFile:
        return trText(LoadFormatError);
    case model::MapFileProblem::NoEntry:
        return trText(IfsNoEntry);
    case model::MapFileProblem::EntryNotFound:
        return ifsEntryNotFound(entryName, model::ifsEntriesLeftOut(read.entries));
    case model::MapFileProblem::EntryNotLoadable:
        return ifsProblemMessage(read.entries[read.entry]);
    }
    return {};
}

// A set with unsaved edits, kept on disk while it has them: what the program says on stderr
// when a signal ends it (%1 the file kept, or why it could not be), when the set had to be kept
// elsewhere than in the state folder (%1 the file kept, %2 why not there), and the offer at the
// next start (%1 the document's name). The reasons: %1 a path, %2 the system's reason.
inline constexpr const char* KeptSetNoticeFormat =
    QT_TRANSLATE_NOOP("messages", "tamrek: 保存されていない変換式の情報を %1 に残しました。\n");
inline constexpr const char* KeptSetFailedFormat = QT_TRANSLATE_NOOP(
    "messages", "tamrek: 保存されていない変換式の情報を残すことができません: %1\n");
inline constexpr const char* KeptSetMovedFormat =
    QT_TRANSLATE_NOOP("messages", "tamrek: 保存されていない変換式の情報は %1 に残します（%2）。\n");
inline constexpr const char* KeptFolderFailedFormat =
    QT_TRANSLATE_NOOP("messages", "フォルダー %1 を作ることができません: %2");
inline constexpr const char* KeptFileFailedFormat =
    QT_TRANSLATE_NOOP("messages", "%1 に書き込むことができません: %2");
inline constexpr const char* KeptSetOfferFormat =
    QT_TRANSLATE_NOOP("messages", "前回、保存されていない変換式の情報「%1」が残されました。\n"
                                  "読み込みますか？\n"
                                  "（「いいえ」を選ぶと、残された情報は削除されます。）");

// The document name of a run while no file has been chosen, with its running number.
inline constexpr const char* UnnamedDocumentFormat = "Tamrep_No_Name_%d";

// The About entry of the main window's context menu (and F1).
inline constexpr const char* AboutMenuText =
    QT_TRANSLATE_NOOP("messages", "バージョン情報 Tamrek(&A)...");

// Undo and redo in the main window's context menu. An entry names its step as
// MenuStepFormat (Qt's %1 and %2: the entry, the step); %1 of a map's step is its number.
inline constexpr const char* UndoMenuText = QT_TRANSLATE_NOOP("messages", "元に戻す");
inline constexpr const char* RedoMenuText = QT_TRANSLATE_NOOP("messages", "やり直し");
inline constexpr const char* MenuStepFormat = QT_TRANSLATE_NOOP("messages", "%1（%2）");
// The maps' numbers in those names, the first map's first: in Japanese the radios' full-width
// digits.
inline constexpr const char* MapNumbers = QT_TRANSLATE_NOOP("messages", "１２３４５６７８");
inline constexpr const char* CoefficientStepFormat = QT_TRANSLATE_NOOP("messages", "式%1の係数");
inline constexpr const char* EnabledStepFormat = QT_TRANSLATE_NOOP("messages", "式%1の有効／無効");
inline constexpr const char* ColorStepFormat = QT_TRANSLATE_NOOP("messages", "式%1の色");
inline constexpr const char* DragStepFormat = QT_TRANSLATE_NOOP("messages", "式%1のドラッグ");
inline constexpr const char* ClearStepText = QT_TRANSLATE_NOOP("messages", "クリア");
inline constexpr const char* LoadStepText = QT_TRANSLATE_NOOP("messages", "読み込み");

// Qt's dialogs as the program opens them: the buttons of a question, the titles of the file
// choosers and of the colour chooser.
inline constexpr const char* YesButtonText = QT_TRANSLATE_NOOP("messages", "はい(&Y)");
inline constexpr const char* NoButtonText = QT_TRANSLATE_NOOP("messages", "いいえ(&N)");
inline constexpr const char* OpenChooserTitle = QT_TRANSLATE_NOOP("messages", "ファイルを開く");
inline constexpr const char* SaveChooserTitle = QT_TRANSLATE_NOOP("messages", "名前を付けて保存");
inline constexpr const char* ColorChooserTitle = QT_TRANSLATE_NOOP("messages", "色の設定");

// What a screen reader says for the controls whose template gives them no name: the number
// fields (their labels stand apart from them), the pictures, the canvas's slider and progress
// bar, and the colour panel's swatches (%1 of a stage's: its percentage); with a description
// where the name alone does not tell how to use the control.
inline constexpr const char* CoefficientAName = QT_TRANSLATE_NOOP("messages", "X′ の X の係数 a");
inline constexpr const char* CoefficientBName = QT_TRANSLATE_NOOP("messages", "X′ の Y の係数 b");
inline constexpr const char* CoefficientEName = QT_TRANSLATE_NOOP("messages", "X′ の定数項 e");
inline constexpr const char* CoefficientCName = QT_TRANSLATE_NOOP("messages", "Y′ の X の係数 c");
inline constexpr const char* CoefficientDName = QT_TRANSLATE_NOOP("messages", "Y′ の Y の係数 d");
inline constexpr const char* CoefficientFName = QT_TRANSLATE_NOOP("messages", "Y′ の定数項 f");
// The same in every language.
inline constexpr const char* XPrimeFormula = "X′ = a X + b Y + e";
inline constexpr const char* YPrimeFormula = "Y′ = c X + d Y + f";
inline constexpr const char* StartXName = QT_TRANSLATE_NOOP("messages", "開始点：X座標");
inline constexpr const char* StartYName = QT_TRANSLATE_NOOP("messages", "開始点：Y座標");
inline constexpr const char* FirstPointName = QT_TRANSLATE_NOOP("messages", "描画点数：開始");
inline constexpr const char* LastPointName = QT_TRANSLATE_NOOP("messages", "描画点数：終了");
inline constexpr const char* PreviewName = QT_TRANSLATE_NOOP("messages", "プレビュー");
inline constexpr const char* PreviewDescription = QT_TRANSLATE_NOOP(
    "messages",
    "単位正方形と、有効な変換式による像。ハンドルをドラッグすると選んでいる変換式が変わります。");
inline constexpr const char* MapSwatchName = QT_TRANSLATE_NOOP("messages", "変換式の色");
inline constexpr const char* MapSwatchDescription =
    QT_TRANSLATE_NOOP("messages", "クリックすると色を選べます。");
inline constexpr const char* DrawingAreaName = QT_TRANSLATE_NOOP("messages", "描画領域");
inline constexpr const char* SpeedSliderName = QT_TRANSLATE_NOOP("messages", "描画の速さ");
inline constexpr const char* SpeedSliderDescription =
    QT_TRANSLATE_NOOP("messages", "値が小さいほど速く描画します。");
inline constexpr const char* ProgressBarName = QT_TRANSLATE_NOOP("messages", "描画の進み具合");
inline constexpr const char* BackgroundSwatchName = QT_TRANSLATE_NOOP("messages", "背景の色");
inline constexpr const char* SingleColorSwatchName =
    QT_TRANSLATE_NOOP("messages", "単色で描画する色");
inline constexpr const char* StageSwatchNameFormat =
    QT_TRANSLATE_NOOP("messages", "描画点 %1% までの段階の色");
inline constexpr const char* PanelSwatchDescription =
    QT_TRANSLATE_NOOP("messages", "クリックするか Space キーを押すと色を選べます。");
inline constexpr const char* HistoryLengthName =
    QT_TRANSLATE_NOOP("messages", "使用履歴の回数（８回以内）");
inline constexpr const char* PriorityName = QT_TRANSLATE_NOOP("messages", "優先する変換式の番号");
// The explorer's controls.
inline constexpr const char* ExplorerAreaName = QT_TRANSLATE_NOOP("messages", "拡大表示の図");
inline constexpr const char* ExplorerAreaDescription = QT_TRANSLATE_NOOP(
    "messages",
    "ホイールか + と - で拡大・縮小、ドラッグか矢印キーで移動、Home で倍率 1 に戻ります。");
inline constexpr const char* ExplorerModeLabel = QT_TRANSLATE_NOOP("messages", "表示:");
inline constexpr const char* ExplorerModeName = QT_TRANSLATE_NOOP("messages", "表示");
inline constexpr const char* ExplorerModeDescription = QT_TRANSLATE_NOOP(
    "messages", "図形そのものか、始めの図形に変換式を繰り返し当てはめた図形の反復かを選びます。");
inline constexpr const char* ExplorerShapeLabel = QT_TRANSLATE_NOOP("messages", "始めの図形:");
inline constexpr const char* ExplorerShapeName = QT_TRANSLATE_NOOP("messages", "始めの図形");
inline constexpr const char* ExplorerShapeDescription =
    QT_TRANSLATE_NOOP("messages", "図形の反復が始める図形です。");
inline constexpr const char* ExplorerStepName = QT_TRANSLATE_NOOP("messages", "反復の回数");
inline constexpr const char* ExplorerStepDescription = QT_TRANSLATE_NOOP(
    "messages",
    "始めの図形に変換式を当てはめる回数（0～12 回）。Page Up と Page Down でも変わります。");
inline constexpr const char* ExplorerCentreXName = QT_TRANSLATE_NOOP("messages", "中心の X 座標");
inline constexpr const char* ExplorerCentreYName = QT_TRANSLATE_NOOP("messages", "中心の Y 座標");
inline constexpr const char* ExplorerCentreDescription =
    QT_TRANSLATE_NOOP("messages", "表示の中心。Enter で入力した表示に移動します。");
inline constexpr const char* ExplorerZoomName = QT_TRANSLATE_NOOP("messages", "倍率");
inline constexpr const char* ExplorerZoomDescription = QT_TRANSLATE_NOOP(
    "messages",
    "1 は描画ウィンドウと同じ表示、最大 1e13（1e6 は 1,000,000 倍）。Enter で移動します。");

// The settings kept between runs: the choosers' folders and the files used last.
inline constexpr const char* SettingsUnreadableFormat = QT_TRANSLATE_NOOP(
    "messages",
    "tamrek: 設定ファイル %1 を読めません（%2）。最近使ったファイルと前回のフォルダなしで"
    "始めます。ファイルはそのままにします。");
inline constexpr const char* SettingsUnwritableFormat = QT_TRANSLATE_NOOP(
    "messages",
    "tamrek: 設定ファイル %1 に書き込めません（%2）。最近使ったファイルと前回のフォルダは"
    "この実行の間だけ覚えます。");
inline constexpr const char* SettingsNotOurs =
    QT_TRANSLATE_NOOP("messages", "Tamrek の設定ファイルの形式ではありません");
inline constexpr const char* SettingsNoFolder =
    QT_TRANSLATE_NOOP("messages", "フォルダを作れません");
inline constexpr const char* RecentFilesMenuText =
    QT_TRANSLATE_NOOP("messages", "最近使ったファイル");
inline constexpr const char* RecentFileMissingFormat =
    QT_TRANSLATE_NOOP("messages", "%1 が見つかりません。最近使ったファイルから外しました。");

// The collage lab: its window, its controls and what it says.
inline constexpr const char* CollageMenuText = QT_TRANSLATE_NOOP("messages", "コラージュ...");
inline constexpr const char* CollageTitle = QT_TRANSLATE_NOOP("messages", "Tamrek コラージュ");
inline constexpr const char* CollageTargetButton = QT_TRANSLATE_NOOP("messages", "目標の画像...");
inline constexpr const char* CollageFigureTargetButton =
    QT_TRANSLATE_NOOP("messages", "現在の図形を目標にする");
inline constexpr const char* CollageMapLabel = QT_TRANSLATE_NOOP("messages", "選んだ式:");
inline constexpr const char* CollageMapItemFormat = QT_TRANSLATE_NOOP("messages", "式%1");
inline constexpr const char* CollageThreePointsButton = QT_TRANSLATE_NOOP("messages", "3 点で指定");
inline constexpr const char* CollageRefineButton = QT_TRANSLATE_NOOP("messages", "微調整");
inline constexpr const char* CollageRefineSelected = QT_TRANSLATE_NOOP("messages", "選んだ式だけ");
inline constexpr const char* CollageRefineAll = QT_TRANSLATE_NOOP("messages", "すべての式");
inline constexpr const char* CollageRunButton = QT_TRANSLATE_NOOP("messages", "実行して比べる");
inline constexpr const char* CollageTargetFilter = QT_TRANSLATE_NOOP(
    "messages", "画像ファイル (*.png *.jpg *.jpeg *.bmp *.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif|"
                "すべてのファイル (*.*)|*.*||");
inline constexpr const char* CollageNoTarget =
    QT_TRANSLATE_NOOP("messages", "目標の画像を選ぶか、現在の図形を目標にしてください。");
inline constexpr const char* CollageTargetFormat = QT_TRANSLATE_NOOP("messages", "目標: %1");
inline constexpr const char* CollageFigureTargetName = QT_TRANSLATE_NOOP("messages", "現在の図形");
// The figures, joined by the explorer's separator: %1 as the grid's pixels, %2 the maps' units.
inline constexpr const char* CollageHausdorffFormat =
    QT_TRANSLATE_NOOP("messages", "h = %1 画素（%2）");
inline constexpr const char* CollageCoveredFormat = QT_TRANSLATE_NOOP("messages", "被覆率 %1 %");
inline constexpr const char* CollageSpillFormat = QT_TRANSLATE_NOOP("messages", "はみ出し率 %1 %");
inline constexpr const char* CollageContractionFormat = QT_TRANSLATE_NOOP("messages", "s = %1");
inline constexpr const char* CollageBoundFormat =
    QT_TRANSLATE_NOOP("messages", "上限 h / (1 − s) = %1");
inline constexpr const char* CollageNoBound = QT_TRANSLATE_NOOP(
    "messages", "上限 h / (1 − s) = —（s ≥ 1 の式があるので上限は成り立ちません）");
inline constexpr const char* CollageRunFiguresFormat =
    QT_TRANSLATE_NOOP("messages", "実行: d(A, T) = %1（%2 画素）　重なり率 %3");
inline constexpr const char* CollageNoRunFigures =
    QT_TRANSLATE_NOOP("messages", "実行: 「実行して比べる」で d(A, T) と重なり率が出ます");
inline constexpr const char* CollageMeaning = QT_TRANSLATE_NOOP(
    "messages",
    "灰色は目標 T、色は各式による T の像です。h は T と像の和とのハウスドルフ距離、"
    "被覆率は像に覆われた T の割合（赤は覆われていない所）、はみ出し率は T の外にある像の割合"
    "（青）、s は式の最大の縮小率です。図形 A は T から上限 h / (1 − s) 以内にあります。");
inline constexpr const char* CollageViewHint = QT_TRANSLATE_NOOP(
    "messages", "ハンドルをドラッグすると式が変わります。目標の枠の中をドラッグすると目標が動き、"
                "ホイールで大きさが変わります。");
inline constexpr const char* CollagePickFromFormat =
    QT_TRANSLATE_NOOP("messages", "目標の %1 点目をクリックしてください（Esc でやめます）。");
inline constexpr const char* CollagePickToFormat =
    QT_TRANSLATE_NOOP("messages", "%1 点目の行き先をクリックしてください（Esc でやめます）。");
inline constexpr const char* CollageThreePointsFailed =
    QT_TRANSLATE_NOOP("messages", "3 点で式を指定できません。\n%1");
inline constexpr const char* CollageRefineProgress =
    QT_TRANSLATE_NOOP("messages", "微調整しています...");
inline constexpr const char* CollageRefineCancel = QT_TRANSLATE_NOOP("messages", "中止");
inline constexpr const char* CollageRefineDoneFormat =
    QT_TRANSLATE_NOOP("messages", "微調整でコストが下がりました（前 %1、後 %2）。");
inline constexpr const char* CollageRefineNoBetter =
    QT_TRANSLATE_NOOP("messages", "微調整ではこれ以上よくなりませんでした。");
inline constexpr const char* CollageRefineNothing =
    QT_TRANSLATE_NOOP("messages", "微調整する有効な式がありません。");
inline constexpr const char* CollageThreePointsStepFormat =
    QT_TRANSLATE_NOOP("messages", "式%1を 3 点で指定");
inline constexpr const char* CollageRefineStepFormat =
    QT_TRANSLATE_NOOP("messages", "式%1の微調整");
inline constexpr const char* CollageRefineAllStep =
    QT_TRANSLATE_NOOP("messages", "すべての式の微調整");
// The lab's controls, for a screen reader and as tooltips.
inline constexpr const char* CollageAreaName = QT_TRANSLATE_NOOP("messages", "コラージュの図");
inline constexpr const char* CollageAreaDescription = QT_TRANSLATE_NOOP(
    "messages",
    "目標と各式による像。ハンドルのドラッグで式が、枠の中のドラッグとホイールで目標の位置と"
    "大きさが変わります。");
inline constexpr const char* CollageMapName = QT_TRANSLATE_NOOP("messages", "選んだ式");
inline constexpr const char* CollageMapDescription =
    QT_TRANSLATE_NOOP("messages", "ハンドルでドラッグし、3 点で指定し、微調整する式です。");
inline constexpr const char* CollageScopeName = QT_TRANSLATE_NOOP("messages", "微調整する式");
inline constexpr const char* CollageScopeDescription =
    QT_TRANSLATE_NOOP("messages", "選んだ式だけか、すべての有効な式かを最長 2 秒微調整します。");
inline constexpr const char* CollageFiguresName = QT_TRANSLATE_NOOP("messages", "コラージュの値");
// The collage's target pictures and the map from three points. %1 of CollageCannotRead is the
// system's reason; %1 and %2 of CollageTooLarge are the limits in MiB and in Mi pixels.
inline constexpr const char* CollageCannotRead =
    QT_TRANSLATE_NOOP("messages", "目標の画像ファイルを読み出すことができません。\n%1");
inline constexpr const char* CollageNotAPicture = QT_TRANSLATE_NOOP(
    "messages", "目標のファイルは画像ではありません（PNG、JPEG、BMP、GIF を読み込めます）。");
inline constexpr const char* CollageTooLarge = QT_TRANSLATE_NOOP(
    "messages", "目標の画像が大きすぎます。%1 MiB、%2 M 画素までの画像を読み込めます。");
inline constexpr const char* CollageEmptyShape = QT_TRANSLATE_NOOP(
    "messages",
    "目標の画像に図形がありません。\n50 % の灰色より暗く透明でない画素が図形になります。");
inline constexpr const char* CollageFullShape = QT_TRANSLATE_NOOP(
    "messages",
    "目標の画像全体が図形になります。\n50 % の灰色より明るいか透明な画素が背景になります。");
inline constexpr const char* ThreePointsOnOneLine =
    QT_TRANSLATE_NOOP("messages", "元の 3 点が一直線上にあるため、式が決まりません。");

// What both programs print for --version, after the line with their name and version.
inline constexpr const char* VersionNotice =
    "Copyright (C) Tamrek developers\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

} // namespace tamrek::messages
