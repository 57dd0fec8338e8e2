<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>バージョン情報 Tamrek</source>
        <translation>About Tamrek</translation>
    </message>
    <message>
        <source>Copyright (C) Tamrek developers</source>
        <translation>Copyright (C) Tamrek developers</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ColorPanel</name>
    <message>
        <source>Tamrek カラーパネル</source>
        <translation>Tamrek Color Panel</translation>
    </message>
    <message>
        <source>変換式ごとに指定された色を使用する</source>
        <translation>Use each map&apos;s own color</translation>
    </message>
    <message>
        <source>単色で描画する</source>
        <translation>Single color</translation>
    </message>
    <message>
        <source>段階（描画点の数）ごとに塗り分ける</source>
        <translation>Color by stage (points drawn)</translation>
    </message>
    <message>
        <source>最近の変換式の使用履歴に基づいて塗り分ける</source>
        <translation>Color by the maps used most recently</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>・背景の色</source>
        <translation>Canvas</translation>
    </message>
    <message>
        <source>・彩色方法</source>
        <translation>Coloring</translation>
    </message>
    <message>
        <source>～10%：</source>
        <translation>≤ 10%:</translation>
    </message>
    <message>
        <source>～20%：</source>
        <translation>≤ 20%:</translation>
    </message>
    <message>
        <source>～30%：</source>
        <translation>≤ 30%:</translation>
    </message>
    <message>
        <source>～40%：</source>
        <translation>≤ 40%:</translation>
    </message>
    <message>
        <source>～50%：</source>
        <translation>≤ 50%:</translation>
    </message>
    <message>
        <source>～60%：</source>
        <translation>≤ 60%:</translation>
    </message>
    <message>
        <source>～70%：</source>
        <translation>≤ 70%:</translation>
    </message>
    <message>
        <source>～80%：</source>
        <translation>≤ 80%:</translation>
    </message>
    <message>
        <source>～90%：</source>
        <translation>≤ 90%:</translation>
    </message>
    <message>
        <source>～100%：</source>
        <translation>≤ 100%:</translation>
    </message>
    <message>
        <source>最近の</source>
        <translation>In the</translation>
    </message>
    <message>
        <source>回（８回以内）の変換において、</source>
        <translation>last steps (at most 8), if one of</translation>
    </message>
    <message>
        <source>変換式</source>
        <translation>maps</translation>
    </message>
    <message>
        <source>が使用されていれば、その変換式の色を塗る。</source>
        <translation>was used, use its color.</translation>
    </message>
    <message>
        <source>（優先度の高いものから順に、空白で区切って式の番号を記入（５個まで））</source>
        <translation>(map numbers, highest priority first, separated by spaces; at most 5)</translation>
    </message>
</context>
<context>
    <name>DrawCanvas</name>
    <message>
        <source>Tamrek 描画キャンバス</source>
        <translation>Tamrek Canvas</translation>
    </message>
    <message>
        <source>彩色指定</source>
        <translation>Colors...</translation>
    </message>
    <message>
        <source>大</source>
        <translation>Big</translation>
    </message>
    <message>
        <source>（再）描画</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>アニメ速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>速い</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>遅い</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>点のサイズ</source>
        <translation>Point size</translation>
    </message>
</context>
<context>
    <name>FormulaEditor</name>
    <message>
        <source>Tamrek</source>
        <translation>Tamrek</translation>
    </message>
    <message>
        <source>有効（使用する）</source>
        <translation>Use this map</translation>
    </message>
    <message>
        <source>単位枠表示</source>
        <translation>Unit frame</translation>
    </message>
    <message>
        <source>実行</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>読み込み</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>式１</source>
        <translation>f1</translation>
    </message>
    <message>
        <source>式２</source>
        <translation>f2</translation>
    </message>
    <message>
        <source>式３</source>
        <translation>f3</translation>
    </message>
    <message>
        <source>式４</source>
        <translation>f4</translation>
    </message>
    <message>
        <source>式５</source>
        <translation>f5</translation>
    </message>
    <message>
        <source>式６</source>
        <translation>f6</translation>
    </message>
    <message>
        <source>式７</source>
        <translation>f7</translation>
    </message>
    <message>
        <source>式８</source>
        <translation>f8</translation>
    </message>
    <message>
        <source>編集</source>
        <translation>Map to edit</translation>
    </message>
    <message>
        <source>変換式</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>描画</source>
        <translation>Drawing</translation>
    </message>
    <message>
        <source>開始点</source>
        <translation>Start point</translation>
    </message>
    <message>
        <source>X座標：</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y座標：</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>描画点数</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>開始：</source>
        <translation>First:</translation>
    </message>
    <message>
        <source>終了：</source>
        <translation>Last:</translation>
    </message>
    <message>
        <source>X’&#x3000;＝</source>
        <translation>X&apos; =</translation>
    </message>
    <message>
        <source>Y’&#x3000;＝</source>
        <translation>Y&apos; =</translation>
    </message>
    <message>
        <source>X ＋</source>
        <translation>X +</translation>
    </message>
    <message>
        <source>Y ＋</source>
        <translation>Y +</translation>
    </message>
</context>
<context>
    <name>messages</name>
    <message>
        <source>変換式の情報に変更があります。
保存しますか？</source>
        <translation>There are unsaved changes to the maps.
Save them?</translation>
    </message>
    <message>
        <source>有効な変換式が指定されていません。</source>
        <translation>No map is enabled.</translation>
    </message>
    <message>
        <source>「描画点数：開始」には１以上の値を指定して下さい。</source>
        <translation>Enter 1 or more for “Points: First”.</translation>
    </message>
    <message>
        <source>「描画点数：終了」には「描画点数：開始」より
大きな値を指定して下さい。</source>
        <translation>Enter a value for “Points: Last”
that is larger than “Points: First”.</translation>
    </message>
    <message>
        <source>「描画点数：終了」は %d 以下として下さい。</source>
        <translation>“Points: Last” can be at most %d.</translation>
    </message>
    <message>
        <source>ファイルから読み出すことができません。</source>
        <translation>Cannot read the file.</translation>
    </message>
    <message>
        <source>データフォーマットエラー。
正しく読み出すことができませんでした。</source>
        <translation>This is not a Tamrek file, or it is damaged.</translation>
    </message>
    <message numerus="yes">
        <source>%d 個の変換式を読み込みました。</source>
        <translation>
            <numerusform>%d map loaded.</numerusform>
            <numerusform>%d maps loaded.</numerusform>
        </translation>
    </message>
    <message>
        <source>「有効（使用する）」がチェックされていない変換式の情報は
保存されません。</source>
        <translation>Maps whose “Use this map” box is not checked
are not saved.</translation>
    </message>
    <message>
        <source>ファイルに書き込むことができません。</source>
        <translation>Cannot write the file.</translation>
    </message>
    <message numerus="yes">
        <source>%d 個の変換式を保存しました。</source>
        <translation>
            <numerusform>%d map saved.</numerusform>
            <numerusform>%d maps saved.</numerusform>
        </translation>
    </message>
    <message>
        <source>クリップボートをオープンすることができません。</source>
        <translation>Cannot open the clipboard.</translation>
    </message>
    <message>
        <source>クリップボートの現在の内容を削除できません。</source>
        <translation>Cannot clear the clipboard.</translation>
    </message>
    <message>
        <source>クリップボートにデータを転送できません。</source>
        <translation>Cannot put the picture on the clipboard.</translation>
    </message>
    <message>
        <source>プリンタの初期化に失敗しました。</source>
        <translation>The printer could not be set up.</translation>
    </message>
    <message>
        <source>ページの印刷が開始できません。</source>
        <translation>Cannot start printing the page.</translation>
    </message>
    <message>
        <source>画像を保存...</source>
        <translation>Save Picture...</translation>
    </message>
    <message>
        <source>大きな画像を保存...</source>
        <translation>Save Large Picture...</translation>
    </message>
    <message>
        <source>PNG 画像 (*.png)|*.png||</source>
        <translation>PNG Image (*.png)|*.png||</translation>
    </message>
    <message>
        <source>大きな画像を保存</source>
        <translation>Save Large Picture</translation>
    </message>
    <message>
        <source>幅（ピクセル）(&amp;W):</source>
        <translation>&amp;Width (pixels):</translation>
    </message>
    <message>
        <source>高さ（ピクセル）(&amp;H):</source>
        <translation>&amp;Height (pixels):</translation>
    </message>
    <message>
        <source>描画点数：終了(&amp;E):</source>
        <translation>&amp;Last point number:</translation>
    </message>
    <message>
        <source>画像を描画しています...</source>
        <translation>Drawing the picture...</translation>
    </message>
    <message>
        <source>画像をファイルに書き込んでいます...</source>
        <translation>Writing the picture to the file...</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>画像の保存を中止しました。
ファイルは作成されていません。</source>
        <translation>Saving was canceled.
No file was written.</translation>
    </message>
    <message>
        <source>画像を作成するためのメモリが足りません。
より小さな大きさを指定して下さい。</source>
        <translation>There is not enough memory to make the picture.
Choose a smaller size.</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>用紙</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>用紙サイズ(&amp;S):</source>
        <translation>Paper &amp;size:</translation>
    </message>
    <message>
        <source>印刷の向き</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>縦(&amp;T)</source>
        <translation>&amp;Portrait</translation>
    </message>
    <message>
        <source>横(&amp;L)</source>
        <translation>&amp;Landscape</translation>
    </message>
    <message>
        <source>フラクタル次元...</source>
        <translation>Fractal Dimension...</translation>
    </message>
    <message>
        <source>ボックスカウント次元（推定）：%.3f
（%d 点を、一辺 %.3g から %.3g までの箱で数えました）</source>
        <translation>Box-counting dimension (estimate): %.3f
(%d points counted in boxes with sides from %.3g to %.3g)</translation>
    </message>
    <message>
        <source>ボックスカウント次元（推定）：求められません
（%d 点では少なすぎるか、点が広がっていません）</source>
        <translation>Box-counting dimension (estimate): could not be estimated
(%d points are too few, or they do not spread out)</translation>
    </message>
    <message>
        <source>相似次元：%.3f</source>
        <translation>Similarity dimension: %.3f</translation>
    </message>
    <message>
        <source>アフィン次元：%.3f
（相似でない変換式があるため、特異値から求めました）</source>
        <translation>Affinity dimension: %.3f
(from the singular values, as some maps are not similarities)</translation>
    </message>
    <message>
        <source>縮小しない変換式があるため、変換式から次元を求めることはできません。
推定値だけが目安です。</source>
        <translation>At least one map is not a contraction, so no dimension follows from the maps.
Only the estimate applies.</translation>
    </message>
    <message>
        <source>（2 を超えるのは、変換式の像が重なり合うためです）</source>
        <translation>(It is above 2 because the images of the maps overlap.)</translation>
    </message>
    <message>
        <source>1 点ずつ描画</source>
        <translation>Draw Point by Point</translation>
    </message>
    <message>
        <source>100 点ずつ描画</source>
        <translation>Draw 100 Points at a Time</translation>
    </message>
    <message>
        <source>1 点ずつ描画を終える</source>
        <translation>Stop Drawing Point by Point</translation>
    </message>
    <message>
        <source>点 %d</source>
        <translation>Point %d</translation>
    </message>
    <message>
        <source>式 %d</source>
        <translation>Map %d</translation>
    </message>
    <message>
        <source>始点</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Tamrek データファイル (*.tmk)|*.tmk|すべてのファイル (*.*)|*.*||</source>
        <translation>Tamrek Map Sets (*.tmk)|*.tmk|All Files (*.*)|*.*||</translation>
    </message>
    <message>
        <source>すべての対応ファイル (*.tmk *.ifs)|*.tmk;*.ifs|Tamrek データファイル (*.tmk)|*.tmk|IFS ファイル (*.ifs)|*.ifs|すべてのファイル (*.*)|*.*||</source>
        <translation>All Supported Files (*.tmk *.ifs)|*.tmk;*.ifs|Tamrek Map Sets (*.tmk)|*.tmk|IFS Files (*.ifs)|*.ifs|All Files (*.*)|*.*||</translation>
    </message>
    <message>
        <source>IFS ファイル (*.ifs)|*.ifs|すべてのファイル (*.*)|*.*||</source>
        <translation>IFS Files (*.ifs)|*.ifs|All Files (*.*)|*.*||</translation>
    </message>
    <message>
        <source>IFS 形式で書き出し...</source>
        <translation>Export as IFS...</translation>
    </message>
    <message numerus="yes">
        <source>%d 個の変換式を IFS 形式で書き出しました。</source>
        <translation>
            <numerusform>%d map exported as IFS.</numerusform>
            <numerusform>%d maps exported as IFS.</numerusform>
        </translation>
    </message>
    <message>
        <source>IFS の選択</source>
        <translation>Choose an IFS</translation>
    </message>
    <message>
        <source>読み込む IFS を選んで下さい。</source>
        <translation>Choose the IFS to load.</translation>
    </message>
    <message>
        <source>ファイルの確率は使用されません。
変換式は行列式の絶対値に応じて選ばれます。</source>
        <translation>The file&apos;s probabilities are not used.
Maps are chosen by the absolute value of their determinants.</translation>
    </message>
    <message>
        <source>データフォーマットエラー。
ファイルに IFS が見つかりませんでした。</source>
        <translation>No IFS entry was found in the file.</translation>
    </message>
    <message>
        <source>%1 個目より後の IFS は読み込めません</source>
        <translation>Only the first %1 entries are listed.</translation>
    </message>
    <message>
        <source>%1 個目より後の IFS は読み込めません。</source>
        <translation>Only the first %1 IFS entries can be loaded.</translation>
    </message>
    <message>
        <source>%1. %2%3</source>
        <translation>%1. %2 %3</translation>
    </message>
    <message numerus="yes">
        <source>（%d 個の変換式）</source>
        <translation>
            <numerusform>(%d map)</numerusform>
            <numerusform>(%d maps)</numerusform>
        </translation>
    </message>
    <message>
        <source>（3 次元）</source>
        <translation>(3D)</translation>
    </message>
    <message>
        <source>%1. （%2）</source>
        <translation>%1. (%2)</translation>
    </message>
    <message>
        <source>IFS「%1」を読み込むことができません。
%2</source>
        <translation>The IFS “%1” cannot be loaded.
%2</translation>
    </message>
    <message>
        <source>名前のない IFS を読み込むことができません。
%1</source>
        <translation>An IFS without a name cannot be loaded.
%1</translation>
    </message>
    <message>
        <source>「}」がありません。</source>
        <translation>A “}” is missing.</translation>
    </message>
    <message>
        <source>「{」のない「}」があります。</source>
        <translation>There is a “}” without a “{”.</translation>
    </message>
    <message>
        <source>3 次元の IFS は読み込めません。</source>
        <translation>A three-dimensional IFS cannot be loaded.</translation>
    </message>
    <message>
        <source>数値でない値があります。</source>
        <translation>A value is not a number.</translation>
    </message>
    <message>
        <source>有限でない係数があります。</source>
        <translation>A coefficient is not finite.</translation>
    </message>
    <message>
        <source>変換式がありません。</source>
        <translation>It has no maps.</translation>
    </message>
    <message>
        <source>値の個数 %1 が 7 の倍数ではありません。</source>
        <translation>The number of values, %1, is not a multiple of 7.</translation>
    </message>
    <message>
        <source>変換式が %1 個あります。
読み込めるのは 8 個までです。</source>
        <translation>It has %1 maps.
At most 8 can be loaded.</translation>
    </message>
    <message>
        <source>ファイルには IFS が %1 個より多くあります。
</source>
        <translation>The file has more than %1 IFS entries.
</translation>
    </message>
    <message>
        <source>データフォーマットエラー。
IFS「%1」が見つかりませんでした。</source>
        <translation>No IFS entry named “%1” was found.</translation>
    </message>
    <message>
        <source>tamrek: 保存されていない変換式の情報を %1 に残しました。
</source>
        <translation>tamrek: the unsaved maps were kept in %1.
</translation>
    </message>
    <message>
        <source>tamrek: 保存されていない変換式の情報を残すことができません: %1
</source>
        <translation>tamrek: the unsaved maps could not be kept: %1
</translation>
    </message>
    <message>
        <source>バージョン情報 Tamrek(&amp;A)...</source>
        <translation>&amp;About Tamrek...</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>式%1の係数</source>
        <translation>Edit Map %1</translation>
    </message>
    <message>
        <source>式%1の有効／無効</source>
        <translation>Enable Map %1</translation>
    </message>
    <message>
        <source>式%1の色</source>
        <translation>Recolor Map %1</translation>
    </message>
    <message>
        <source>式%1のドラッグ</source>
        <translation>Drag Map %1</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>読み込み</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>ファイルを開く</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>色の設定</source>
        <translation>Select Color</translation>
    </message>
    <message>
        <source>１２３４５６７８</source>
        <translation>12345678</translation>
    </message>
    <message>
        <source>拡大表示...</source>
        <translation>Zoom View...</translation>
    </message>
    <message>
        <source>Tamrek 拡大表示</source>
        <translation>Tamrek Zoom View</translation>
    </message>
    <message>
        <source>図形</source>
        <translation>Attractor</translation>
    </message>
    <message>
        <source>図形の反復</source>
        <translation>Copy Machine</translation>
    </message>
    <message>
        <source>正方形</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>三角形</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>F の字</source>
        <translation>Letter F</translation>
    </message>
    <message>
        <source>反復 %1 回</source>
        <translation>Step %1</translation>
    </message>
    <message>
        <source>中心 X:</source>
        <translation>Center X:</translation>
    </message>
    <message>
        <source>中心 Y:</source>
        <translation>Center Y:</translation>
    </message>
    <message>
        <source>倍率:</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>移動</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>倍率 %1&#x3000;中心 (%2, %3)</source>
        <translation>Zoom %1  Center (%2, %3)</translation>
    </message>
    <message>
        <source>&#x3000;</source>
        <translation>  </translation>
    </message>
    <message>
        <source>描画中...</source>
        <translation>Drawing...</translation>
    </message>
    <message>
        <source>段階ごとの色分けは使えないため、変換式ごとの色で描いています。</source>
        <translation>Coloring by stage is not available here, so each map&apos;s own color is used.</translation>
    </message>
    <message>
        <source>縮小しない変換式があるため、点の描画で表示しています。</source>
        <translation>A map does not contract, so the picture is drawn point by point.</translation>
    </message>
    <message>
        <source>反復 0～5 回を並べて保存...</source>
        <translation>Save Steps 0 to 5 Side by Side...</translation>
    </message>
    <message>
        <source>表示範囲を画像で保存</source>
        <translation>Save View as Picture</translation>
    </message>
    <message>
        <source>中心と倍率には数値を入力して下さい（倍率は 0 より大きく）。</source>
        <translation>Enter numbers for the center and the zoom (the zoom above 0).</translation>
    </message>
    <message>
        <source>X′ の X の係数 a</source>
        <translation>X′: coefficient a of X</translation>
    </message>
    <message>
        <source>X′ の Y の係数 b</source>
        <translation>X′: coefficient b of Y</translation>
    </message>
    <message>
        <source>X′ の定数項 e</source>
        <translation>X′: constant term e</translation>
    </message>
    <message>
        <source>Y′ の X の係数 c</source>
        <translation>Y′: coefficient c of X</translation>
    </message>
    <message>
        <source>Y′ の Y の係数 d</source>
        <translation>Y′: coefficient d of Y</translation>
    </message>
    <message>
        <source>Y′ の定数項 f</source>
        <translation>Y′: constant term f</translation>
    </message>
    <message>
        <source>開始点：X座標</source>
        <translation>Start point: X</translation>
    </message>
    <message>
        <source>開始点：Y座標</source>
        <translation>Start point: Y</translation>
    </message>
    <message>
        <source>描画点数：開始</source>
        <translation>Points: First</translation>
    </message>
    <message>
        <source>描画点数：終了</source>
        <translation>Points: Last</translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>単位正方形と、有効な変換式による像。ハンドルをドラッグすると選んでいる変換式が変わります。</source>
        <translation>The unit square and its images under the enabled maps. Drag a handle to change the current map.</translation>
    </message>
    <message>
        <source>変換式の色</source>
        <translation>Map color</translation>
    </message>
    <message>
        <source>クリックすると色を選べます。</source>
        <translation>Click to choose the color.</translation>
    </message>
    <message>
        <source>描画領域</source>
        <translation>Drawing area</translation>
    </message>
    <message>
        <source>描画の速さ</source>
        <translation>Drawing speed</translation>
    </message>
    <message>
        <source>値が小さいほど速く描画します。</source>
        <translation>The lower the value, the faster the drawing.</translation>
    </message>
    <message>
        <source>描画の進み具合</source>
        <translation>Drawing progress</translation>
    </message>
    <message>
        <source>背景の色</source>
        <translation>Background color</translation>
    </message>
    <message>
        <source>単色で描画する色</source>
        <translation>Single drawing color</translation>
    </message>
    <message>
        <source>描画点 %1% までの段階の色</source>
        <translation>Color of the points up to %1%</translation>
    </message>
    <message>
        <source>クリックするか Space キーを押すと色を選べます。</source>
        <translation>Click or press Space to choose the color.</translation>
    </message>
    <message>
        <source>使用履歴の回数（８回以内）</source>
        <translation>Steps of history (at most 8)</translation>
    </message>
    <message>
        <source>優先する変換式の番号</source>
        <translation>Maps by priority</translation>
    </message>
    <message>
        <source>使い方: tamrek [/color] [ファイル]
フラクタルを学ぶためのプログラムです。最大 8 個のアフィン変換を数値で入力するか
ドラッグして編集し、そのアトラクタをカオスゲームで 1 点ずつ描きます。

引数:
  ファイル   起動時にこの Tamrek データファイル（.tmk）か IFS ファイル（.ifs）を、
             「読み込み」と同じように読み込みます。「--」の後なら、名前が「-」で
             始まっても構いません
  /color     色の設定を使います（メインウィンドウの変換式の色と、キャンバスの
             彩色指定）。最初の引数として、この通りに書いたときだけです

オプション:
  -h, --help     このヘルプを表示して終了します
      --version  バージョン情報を表示して終了します

-platform NAME や -style NAME など、Qt 自身のオプションも使えます。
画面の表示は日本語か英語で、利用者の言語の設定に従います（英語にするには
LANGUAGE=en、日本語にするには LANGUAGE=ja）。
ウィンドウを開かずに図を描くには: tamrek-render --help
</source>
        <translation>Usage: tamrek [/color] [FILE]
A teaching program about fractals: up to eight affine maps, edited as numbers or by
dragging, and their attractor drawn point by point by the chaos game.

Arguments:
  FILE       open this Tamrek map set (.tmk) or IFS file (.ifs) at startup, as the
             Load button does; after &quot;--&quot; its name may start with &apos;-&apos;
  /color     turn on the color features (the main window&apos;s map color swatch and the
             canvas&apos;s coloring settings); only as the first argument, exactly so

Options:
  -h, --help     display this help and exit
      --version  output version information and exit

Qt&apos;s own options, such as -platform NAME or -style NAME, are accepted too.
The user interface is in Japanese or English, as your language settings choose
(LANGUAGE=en for English, LANGUAGE=ja for Japanese).
To draw pictures without a window: tamrek-render --help
</translation>
    </message>
    <message>
        <source>tamrek: 保存されていない変換式の情報は %1 に残します（%2）。
</source>
        <translation>tamrek: the unsaved maps are kept in %1 instead (%2).
</translation>
    </message>
    <message>
        <source>フォルダー %1 を作ることができません: %2</source>
        <translation>cannot make the folder %1: %2</translation>
    </message>
    <message>
        <source>%1 に書き込むことができません: %2</source>
        <translation>cannot write to %1: %2</translation>
    </message>
    <message>
        <source>前回、保存されていない変換式の情報「%1」が残されました。
読み込みますか？
（「いいえ」を選ぶと、残された情報は削除されます。）</source>
        <translation>Unsaved maps from your last session were kept in “%1”.
Load them?
(If you choose No, they are deleted.)</translation>
    </message>
    <message>
        <source>縮小の遅い変換式があるため、点の描画で表示しています。</source>
        <translation>A map contracts too slowly for the exact drawing, so the picture is drawn point by point.</translation>
    </message>
    <message>
        <source>倍率は 1e13 までです。それより深い拡大では、計算の精度が画素を区別できません。</source>
        <translation>The zoom goes up to 1e13. At a deeper zoom the arithmetic can no longer tell the pixels apart.</translation>
    </message>
    <message>
        <source>拡大表示の図</source>
        <translation>Zoomed picture</translation>
    </message>
    <message>
        <source>ホイールか + と - で拡大・縮小、ドラッグか矢印キーで移動、Home で倍率 1 に戻ります。</source>
        <translation>The wheel or + and - zoom in and out, a drag or the arrow keys move the view, Home goes back to zoom 1.</translation>
    </message>
    <message>
        <source>図形そのものか、始めの図形に変換式を繰り返し当てはめた図形の反復かを選びます。</source>
        <translation>Chooses the attractor itself, or the copy machine: a start shape with the maps applied to it again and again.</translation>
    </message>
    <message>
        <source>始めの図形</source>
        <translation>Start shape</translation>
    </message>
    <message>
        <source>図形の反復が始める図形です。</source>
        <translation>The shape the copy machine starts from.</translation>
    </message>
    <message>
        <source>反復の回数</source>
        <translation>Number of steps</translation>
    </message>
    <message>
        <source>始めの図形に変換式を当てはめる回数（0～12 回）。Page Up と Page Down でも変わります。</source>
        <translation>How many times the maps are applied to the start shape (0 to 12). Page Up and Page Down change it too.</translation>
    </message>
    <message>
        <source>中心の X 座標</source>
        <translation>Center X</translation>
    </message>
    <message>
        <source>中心の Y 座標</source>
        <translation>Center Y</translation>
    </message>
    <message>
        <source>表示の中心。Enter で入力した表示に移動します。</source>
        <translation>The center of the view. Enter goes to the view typed.</translation>
    </message>
    <message>
        <source>倍率</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>1 は描画ウィンドウと同じ表示、最大 1e13（1e6 は 1,000,000 倍）。Enter で移動します。</source>
        <translation>1 is the canvas&apos;s view, at most 1e13 (1e6 is 1,000,000 times). Enter goes to the view typed.</translation>
    </message>
    <message>
        <source>表示:</source>
        <translation>Show:</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>始めの図形:</source>
        <translation>Start shape:</translation>
    </message>
    <message>
        <source>中心を式 %d の不動点に</source>
        <translation>Center on the fixed point of map %d</translation>
    </message>
    <message>
        <source>印刷用に、白い背景で保存しますか？</source>
        <translation>Save on a white background, for printing?</translation>
    </message>
    <message>
        <source>近似で表示しています（正確な描画の上限を超えました）。</source>
        <translation>Approximate picture: the exact drawing went over its limit.</translation>
    </message>
    <message>
        <source>目標の画像ファイルを読み出すことができません。
%1</source>
        <translation>The target picture file cannot be read.
%1</translation>
    </message>
    <message>
        <source>目標のファイルは画像ではありません（PNG、JPEG、BMP、GIF を読み込めます）。</source>
        <translation>The target file is not a picture (PNG, JPEG, BMP and GIF can be read).</translation>
    </message>
    <message>
        <source>目標の画像が大きすぎます。%1 MiB、%2 M 画素までの画像を読み込めます。</source>
        <translation>The target picture is too large. Pictures of up to %1 MiB and %2 M pixels can be read.</translation>
    </message>
    <message>
        <source>目標の画像に図形がありません。
50 % の灰色より暗く透明でない画素が図形になります。</source>
        <translation>The target picture has no shape.
Pixels darker than 50 % grey and not transparent make the shape.</translation>
    </message>
    <message>
        <source>目標の画像全体が図形になります。
50 % の灰色より明るいか透明な画素が背景になります。</source>
        <translation>The whole target picture is shape.
Pixels lighter than 50 % grey, or transparent, make the background.</translation>
    </message>
    <message>
        <source>元の 3 点が一直線上にあるため、式が決まりません。</source>
        <translation>The three points lie on one line, so they determine no map.</translation>
    </message>
    <message>
        <source>コラージュ...</source>
        <translation>Collage...</translation>
    </message>
    <message>
        <source>Tamrek コラージュ</source>
        <translation>Tamrek Collage</translation>
    </message>
    <message>
        <source>目標の画像...</source>
        <translation>Target Picture...</translation>
    </message>
    <message>
        <source>現在の図形を目標にする</source>
        <translation>Use the current figure as the target</translation>
    </message>
    <message>
        <source>選んだ式:</source>
        <translation>Selected map:</translation>
    </message>
    <message>
        <source>式%1</source>
        <translation>Map %1</translation>
    </message>
    <message>
        <source>3 点で指定</source>
        <translation>Map from 3 points</translation>
    </message>
    <message>
        <source>微調整</source>
        <translation>Refine</translation>
    </message>
    <message>
        <source>選んだ式だけ</source>
        <translation>The selected map</translation>
    </message>
    <message>
        <source>すべての式</source>
        <translation>All maps</translation>
    </message>
    <message>
        <source>実行して比べる</source>
        <translation>Run and compare</translation>
    </message>
    <message>
        <source>画像ファイル (*.png *.jpg *.jpeg *.bmp *.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif|すべてのファイル (*.*)|*.*||</source>
        <translation>Picture files (*.png *.jpg *.jpeg *.bmp *.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif|All files (*.*)|*.*||</translation>
    </message>
    <message>
        <source>目標の画像を選ぶか、現在の図形を目標にしてください。</source>
        <translation>Choose a target picture, or use the current figure as the target.</translation>
    </message>
    <message>
        <source>目標: %1</source>
        <translation>Target: %1</translation>
    </message>
    <message>
        <source>現在の図形</source>
        <translation>the current figure</translation>
    </message>
    <message>
        <source>h = %1 画素（%2）</source>
        <translation>h = %1 px (%2)</translation>
    </message>
    <message>
        <source>被覆率 %1 %</source>
        <translation>covered %1 %</translation>
    </message>
    <message>
        <source>はみ出し率 %1 %</source>
        <translation>spill %1 %</translation>
    </message>
    <message>
        <source>s = %1</source>
        <translation>s = %1</translation>
    </message>
    <message>
        <source>上限 h / (1 − s) = %1</source>
        <translation>bound h / (1 − s) = %1</translation>
    </message>
    <message>
        <source>上限 h / (1 − s) = —（s ≥ 1 の式があるので上限は成り立ちません）</source>
        <translation>bound h / (1 − s) = — (a map has s ≥ 1, so no bound holds)</translation>
    </message>
    <message>
        <source>実行: d(A, T) = %1（%2 画素）&#x3000;重なり率 %3</source>
        <translation>Run: d(A, T) = %1 (%2 px)  overlap %3</translation>
    </message>
    <message>
        <source>実行: 「実行して比べる」で d(A, T) と重なり率が出ます</source>
        <translation>Run: “Run and compare” gives d(A, T) and the overlap</translation>
    </message>
    <message>
        <source>ハンドルをドラッグすると式が変わります。目標の枠の中をドラッグすると目標が動き、ホイールで大きさが変わります。</source>
        <translation>Drag a handle to change a map. Drag inside the target&apos;s frame to move the target; the wheel scales it.</translation>
    </message>
    <message>
        <source>目標の %1 点目をクリックしてください（Esc でやめます）。</source>
        <translation>Click point %1 of the target (Esc stops).</translation>
    </message>
    <message>
        <source>%1 点目の行き先をクリックしてください（Esc でやめます）。</source>
        <translation>Click where point %1 goes (Esc stops).</translation>
    </message>
    <message>
        <source>3 点で式を指定できません。
%1</source>
        <translation>The map cannot be set from these 3 points.
%1</translation>
    </message>
    <message>
        <source>微調整しています...</source>
        <translation>Refining...</translation>
    </message>
    <message>
        <source>微調整でコストが下がりました（前 %1、後 %2）。</source>
        <translation>Refine lowered the cost from %1 to %2.</translation>
    </message>
    <message>
        <source>微調整ではこれ以上よくなりませんでした。</source>
        <translation>Refine found nothing better.</translation>
    </message>
    <message>
        <source>微調整する有効な式がありません。</source>
        <translation>There is no enabled map to refine.</translation>
    </message>
    <message>
        <source>式%1を 3 点で指定</source>
        <translation>Map %1 from 3 Points</translation>
    </message>
    <message>
        <source>式%1の微調整</source>
        <translation>Refine Map %1</translation>
    </message>
    <message>
        <source>すべての式の微調整</source>
        <translation>Refine All Maps</translation>
    </message>
    <message>
        <source>コラージュの図</source>
        <translation>Collage picture</translation>
    </message>
    <message>
        <source>目標と各式による像。ハンドルのドラッグで式が、枠の中のドラッグとホイールで目標の位置と大きさが変わります。</source>
        <translation>The target and its images under the maps. Dragging a handle changes a map; dragging inside the frame and the wheel move and scale the target.</translation>
    </message>
    <message>
        <source>選んだ式</source>
        <translation>Selected map</translation>
    </message>
    <message>
        <source>ハンドルでドラッグし、3 点で指定し、微調整する式です。</source>
        <translation>The map that the handles drag, the 3 points set and Refine moves.</translation>
    </message>
    <message>
        <source>微調整する式</source>
        <translation>Maps to refine</translation>
    </message>
    <message>
        <source>選んだ式だけか、すべての有効な式かを最長 2 秒微調整します。</source>
        <translation>Refine moves the selected map alone or every enabled map, for at most 2 seconds.</translation>
    </message>
    <message>
        <source>コラージュの値</source>
        <translation>Collage figures</translation>
    </message>
    <message>
        <source>灰色は目標 T、色は各式による T の像です。h は T と像の和とのハウスドルフ距離、被覆率は像に覆われた T の割合（赤は覆われていない所）、はみ出し率は T の外にある像の割合（青）、s は式の最大の縮小率です。図形 A は T から上限 h / (1 − s) 以内にあります。</source>
        <translation>Grey is the target T, the colors are its images under the maps. h is the Hausdorff distance between T and the union of its images, covered the share of T that the images cover (red where they do not), spill the share of the images outside T (blue), s the largest contraction of the maps. The figure A lies within the bound h / (1 − s) of T.</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>印刷...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>読み込み...</source>
        <translation>Load...</translation>
    </message>
    <message>
        <source>保存...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>tamrek: 設定ファイル %1 を読めません（%2）。最近使ったファイルと前回のフォルダなしで始めます。ファイルはそのままにします。</source>
        <translation>tamrek: cannot read the settings file %1 (%2). Starting without the recent files and the last folders; the file is left as it is.</translation>
    </message>
    <message>
        <source>tamrek: 設定ファイル %1 に書き込めません（%2）。最近使ったファイルと前回のフォルダはこの実行の間だけ覚えます。</source>
        <translation>tamrek: cannot write the settings file %1 (%2). The recent files and the last folders are kept for this run only.</translation>
    </message>
    <message>
        <source>Tamrek の設定ファイルの形式ではありません</source>
        <translation>not a Tamrek settings file</translation>
    </message>
    <message>
        <source>フォルダを作れません</source>
        <translation>its folder cannot be made</translation>
    </message>
    <message>
        <source>最近使ったファイル</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>%1 が見つかりません。最近使ったファイルから外しました。</source>
        <translation>%1 cannot be found. It has been taken off the recent files.</translation>
    </message>
    <message>
        <source>番地 %1</source>
        <translation>Address %1</translation>
    </message>
    <message>
        <source>番地 %1（重なり）</source>
        <translation>Address %1 (overlapping)</translation>
    </message>
    <message>
        <source>番地 %1 ほか（重なり）</source>
        <translation>Address %1 and more (overlapping)</translation>
    </message>
</context>
</TS>
