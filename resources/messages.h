#pragma once

// The texts that the editor's commands show, and tamrek-render prints, for each situation.
// UTF-8; "\n" is a line break. The ones with %d are printf formats taking one int.

#include "model/chaos_game.h"
#include "model/ifs_file.h"
#include "model/map_file.h"

#include <cstdio>
#include <string>

namespace tamrek::messages {

inline constexpr const char* ChangePrompt = "変換式の情報に変更があります。\n保存しますか？";

// The checks before a run, in the order they are made.
inline constexpr const char* NoEnabledTransformation = "有効な変換式が指定されていません。";
inline constexpr const char* FirstPointBelowOne =
    "「描画点数：開始」には１以上の値を指定して下さい。";
inline constexpr const char* LastPointNotAboveFirst =
    "「描画点数：終了」には「描画点数：開始」より\n大きな値を指定して下さい。";
inline constexpr const char* LastPointAboveLimitFormat =
    "「描画点数：終了」は %d 以下として下さい。";

// The warning of a failed run check (empty for Passed), with the limit filled in.
inline std::string runCheckMessage(model::RunCheck check) {
    switch (check) {
    case model::RunCheck::NoEnabledTransformation:
        return NoEnabledTransformation;
    case model::RunCheck::FirstPointBelowOne:
        return FirstPointBelowOne;
    case model::RunCheck::LastPointNotAboveFirst:
        return LastPointNotAboveFirst;
    case model::RunCheck::LastPointAboveLimit: {
        char text[256];
        std::snprintf(text, sizeof text, LastPointAboveLimitFormat, model::MaxLastPoint);
        return text;
    }
    case model::RunCheck::Passed:
        break;
    }
    return {};
}

inline constexpr const char* LoadCannotOpen = "ファイルから読み出すことができません。";
inline constexpr const char* LoadFormatError =
    "データフォーマットエラー。\n正しく読み出すことができませんでした。";
inline constexpr const char* LoadDoneFormat = "%d 個の変換式を読み込みました。";

inline constexpr const char* SaveNotice =
    "「有効（使用する）」がチェックされていない変換式の情報は\n保存されません。";
inline constexpr const char* SaveCannotOpen = "ファイルに書き込むことができません。";

// A failed save: SaveCannotOpen, then on a line of its own the file's name and the reason as the
// system gave it ("fern.png: Permission denied"), as far as they are known.
inline std::string saveCannotOpenMessage(const std::string& fileName, const std::string& reason) {
    std::string detail = fileName;
    if (!reason.empty()) {
        detail += (detail.empty() ? "" : ": ") + reason;
    }
    return detail.empty() ? std::string(SaveCannotOpen) : SaveCannotOpen + ("\n" + detail);
}
inline constexpr const char* SaveDoneFormat = "%d 個の変換式を保存しました。";

// The canvas's copy and print commands.
inline constexpr const char* ClipboardCannotOpen = "クリップボートをオープンすることができません。";
inline constexpr const char* ClipboardCannotEmpty = "クリップボートの現在の内容を削除できません。";
inline constexpr const char* ClipboardCannotPut = "クリップボートにデータを転送できません。";
inline constexpr const char* PrintCannotStartDoc = "プリンタの初期化に失敗しました。";
inline constexpr const char* PrintCannotStartPage = "ページの印刷が開始できません。";

// The canvas's context menu: the picture saved as a PNG file, at the canvas's size or larger.
inline constexpr const char* SavePictureMenuText = "画像を保存...";
inline constexpr const char* SaveLargePictureMenuText = "大きな画像を保存...";
inline constexpr const char* PictureFileFilter = "PNG 画像 (*.png)|*.png||";
inline constexpr const char* PictureFileExtension = ".png";
inline constexpr const char* LargePictureTitle = "大きな画像を保存";
inline constexpr const char* LargePictureWidthLabel = "幅（ピクセル）(&W):";
inline constexpr const char* LargePictureHeightLabel = "高さ（ピクセル）(&H):";
inline constexpr const char* LargePictureLastPointLabel = "描画点数：終了(&E):";
inline constexpr const char* LargePictureProgress = "画像を描画しています...";
inline constexpr const char* LargePictureEncoding = "画像をファイルに書き込んでいます...";
inline constexpr const char* LargePictureCancel = "中止";
inline constexpr const char* LargePictureCancelled =
    "画像の保存を中止しました。\nファイルは作成されていません。";
inline constexpr const char* LargePictureNoMemory =
    "画像を作成するためのメモリが足りません。\nより小さな大きさを指定して下さい。";

// The print dialog, and its tab for the paper.
inline constexpr const char* PrintDialogTitle = "印刷";
inline constexpr const char* PaperTabTitle = "用紙";
inline constexpr const char* PaperSizeLabel = "用紙サイズ(&S):";
inline constexpr const char* OrientationGroup = "印刷の向き";
inline constexpr const char* PortraitText = "縦(&T)";
inline constexpr const char* LandscapeText = "横(&L)";

// The canvas's fractal dimension command: the estimate, then what the maps give.
inline constexpr const char* DimensionMenuText = "フラクタル次元...";
inline constexpr const char* DimensionEstimateFormat =
    "ボックスカウント次元（推定）：%.3f\n（%d 点を、一辺 %.3g から %.3g までの箱で数えました）";
inline constexpr const char* DimensionNoEstimateFormat =
    "ボックスカウント次元（推定）：求められません\n（%d 点では少なすぎるか、点が広がっていません）";
inline constexpr const char* SimilarityDimensionFormat = "相似次元：%.3f";
inline constexpr const char* AffinityDimensionFormat =
    "アフィン次元：%.3f\n（相似でない変換式があるため、特異値から求めました）";
inline constexpr const char* NoMapDimension =
    "縮小しない変換式があるため、変換式から次元を求めることはできません。\n推定値だけが目安です。";
inline constexpr const char* DimensionOverlapNote =
    "（2 を超えるのは、変換式の像が重なり合うためです）";

// The canvas's point-by-point trace: its menu entries and what is shown beside the point.
inline constexpr const char* TraceMenuText = "1 点ずつ描画";
inline constexpr const char* TraceLargeStepMenuText = "100 点ずつ描画";
inline constexpr const char* TraceEndMenuText = "1 点ずつ描画を終える";
inline constexpr const char* TracePointFormat = "点 %d";
inline constexpr const char* TraceMapFormat = "式 %d";
inline constexpr const char* TraceStartPoint = "始点";

// The load and save choosers: their file types and the extension given to a bare name.
inline constexpr const char* DataFileFilter =
    "Tamrek データファイル (*.tmk)|*.tmk|すべてのファイル (*.*)|*.*||";
inline constexpr const char* DataFileExtension = ".tmk";

// IFS files: the load chooser's types (both kinds shown at first), the export, the list of a
// file's entries and why an entry cannot be loaded.
inline constexpr const char* LoadFileFilter =
    "すべての対応ファイル (*.tmk *.ifs)|*.tmk;*.ifs|Tamrek データファイル (*.tmk)|*.tmk|"
    "IFS ファイル (*.ifs)|*.ifs|すべてのファイル (*.*)|*.*||";
inline constexpr const char* IfsFileFilter =
    "IFS ファイル (*.ifs)|*.ifs|すべてのファイル (*.*)|*.*||";
inline constexpr const char* IfsFileExtension = ".ifs";
inline constexpr const char* IfsExportMenuText = "IFS 形式で書き出し...";
inline constexpr const char* IfsExportDoneFormat = "%d 個の変換式を IFS 形式で書き出しました。";
inline constexpr const char* IfsChooserTitle = "IFS の選択";
inline constexpr const char* IfsChooserLabel = "読み込む IFS を選んで下さい。";
inline constexpr const char* IfsProbabilitiesIgnored =
    "ファイルの確率は使用されません。\n変換式は行列式の絶対値に応じて選ばれます。";
inline constexpr const char* IfsNoEntry =
    "データフォーマットエラー。\nファイルに IFS が見つかりませんでした。";

// That the entries after the most that are read were left out, without a full stop.
inline std::string ifsEntriesLeftOut() {
    char text[128];
    std::snprintf(text, sizeof text, "%zu 個目より後の IFS は読み込めません", model::MaxIfsEntries);
    return text;
}

// An item of the list of entries: its number, its name and its maps; for the last item of a
// file whose entries were left out, that they were.
inline std::string ifsEntryItem(const model::IfsEntry& entry, std::size_t number) {
    if (entry.problem == model::IfsProblem::EntriesLeftOut) {
        return std::to_string(number) + ". （" + ifsEntriesLeftOut() + "）";
    }
    char maps[64];
    std::snprintf(maps, sizeof maps, "（%zu 個の変換式）", entry.mapCount());
    return std::to_string(number) + ". " + entry.name +
           (entry.threeDimensional ? std::string("（3 次元）") : std::string(maps));
}

// Why an entry cannot be loaded, after its name; empty when it can.
inline std::string ifsProblemMessage(const model::IfsEntry& entry) {
    char counted[128];
    std::string reason;
    switch (entry.problem) {
    case model::IfsProblem::None:
        return {};
    case model::IfsProblem::MissingClosingBrace:
        reason = "「}」がありません。";
        break;
    case model::IfsProblem::MissingOpeningBrace:
        reason = "「{」のない「}」があります。";
        break;
    case model::IfsProblem::ThreeDimensional:
        reason = "3 次元の IFS は読み込めません。";
        break;
    case model::IfsProblem::NotANumber:
        reason = "数値でない値があります。";
        break;
    case model::IfsProblem::NotFinite:
        reason = "有限でない係数があります。";
        break;
    case model::IfsProblem::Empty:
        reason = "変換式がありません。";
        break;
    case model::IfsProblem::ValueCount:
        std::snprintf(counted, sizeof counted, "値の個数 %zu が 7 の倍数ではありません。",
                      entry.valueCount);
        reason = counted;
        break;
    case model::IfsProblem::TooManyMaps:
        std::snprintf(counted, sizeof counted,
                      "変換式が %zu 個あります。\n読み込めるのは 8 個までです。", entry.mapCount());
        reason = counted;
        break;
    case model::IfsProblem::EntriesLeftOut:
        std::snprintf(counted, sizeof counted, "ファイルには IFS が %zu 個より多くあります。\n",
                      model::MaxIfsEntries);
        return counted + ifsEntriesLeftOut() + "。";
    }
    const std::string subject =
        entry.name.empty() ? std::string("名前のない IFS ") : "IFS「" + entry.name + "」";
    return subject + "を読み込むことができません。\n" + reason;
}

// tamrek-render --entry NAME, when the file has no entry of that name among those read; and
// whether entries were left out.
inline std::string ifsEntryNotFound(const std::string& name, bool leftOut = false) {
    return "データフォーマットエラー。\nIFS「" + name + "」が見つかりませんでした。" +
           (leftOut ? "\n" + ifsEntriesLeftOut() + "。" : std::string());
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
        return LoadFormatError;
    case model::MapFileProblem::NoEntry:
        return IfsNoEntry;
    case model::MapFileProblem::EntryNotFound:
        return ifsEntryNotFound(entryName, model::ifsEntriesLeftOut(read.entries));
    case model::MapFileProblem::EntryNotLoadable:
        return ifsProblemMessage(read.entries[read.entry]);
    }
    return {};
}

// A set with unsaved edits kept when a signal ended the program: what the program says on
// stderr (%1 the file kept, or why it could not be), and the offer at the next start (%1 its
// name).
inline constexpr const char* KeptSetNoticeFormat =
    "tamrek: 保存されていない変換式の情報を %1 に残しました。\n";
inline constexpr const char* KeptSetFailedFormat =
    "tamrek: 保存されていない変換式の情報を残すことができません: %1\n";
inline constexpr const char* KeptSetOfferFormat =
    "前回、保存されていない変換式の情報「%1」が残されました。\n読み込みますか？";

// The document name of a run while no file has been chosen, with its running number.
inline constexpr const char* UnnamedDocumentFormat = "Tamrep_No_Name_%d";

// The About entry of the main window's context menu (and F1).
inline constexpr const char* AboutMenuText = "バージョン情報 Tamrek(&A)...";

// Undo and redo in the main window's context menu. An entry names its step as
// MenuStepFormat (Qt's %1 and %2: the entry, the step); %1 of a map's step is its number.
inline constexpr const char* UndoMenuText = "元に戻す";
inline constexpr const char* RedoMenuText = "やり直し";
inline constexpr const char* MenuStepFormat = "%1（%2）";
inline constexpr const char* CoefficientStepFormat = "式%1の係数";
inline constexpr const char* EnabledStepFormat = "式%1の有効／無効";
inline constexpr const char* ColorStepFormat = "式%1の色";
inline constexpr const char* DragStepFormat = "式%1のドラッグ";
inline constexpr const char* ClearStepText = "クリア";
inline constexpr const char* LoadStepText = "読み込み";

// What both programs print for --version, after the line with their name and version.
inline constexpr const char* VersionNotice =
    "Copyright (C) Tamrek developers\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

} // namespace tamrek::messages
