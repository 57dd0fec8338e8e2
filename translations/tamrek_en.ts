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
        <source>Tamrek Version 1.2</source>
        <translation>Tamrek Version 1.2</translation>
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
        <translation>Backdrop</translation>
    </message>
    <message>
        <source>・彩色方法</source>
        <translation>Coloring</translation>
    </message>
    <message>
        <source>～10%：</source>
        <translation>to 10%:</translation>
    </message>
    <message>
        <source>～20%：</source>
        <translation>to 20%:</translation>
    </message>
    <message>
        <source>～30%：</source>
        <translation>to 30%:</translation>
    </message>
    <message>
        <source>～40%：</source>
        <translation>to 40%:</translation>
    </message>
    <message>
        <source>～50%：</source>
        <translation>to 50%:</translation>
    </message>
    <message>
        <source>～60%：</source>
        <translation>to 60%:</translation>
    </message>
    <message>
        <source>～70%：</source>
        <translation>to 70%:</translation>
    </message>
    <message>
        <source>～80%：</source>
        <translation>to 80%:</translation>
    </message>
    <message>
        <source>～90%：</source>
        <translation>to 90%:</translation>
    </message>
    <message>
        <source>～100%：</source>
        <translation>to 100%:</translation>
    </message>
    <message>
        <source>最近の</source>
        <translation>In last</translation>
    </message>
    <message>
        <source>回（８回以内）の変換において、</source>
        <translation>steps (8 at most),</translation>
    </message>
    <message>
        <source>変換式</source>
        <translation>if map</translation>
    </message>
    <message>
        <source>が使用されていれば、その変換式の色を塗る。</source>
        <translation>was used, paint in its color.</translation>
    </message>
    <message>
        <source>（優先度の高いものから順に、空白で区切って式の番号を記入（５個まで））</source>
        <translation>(map numbers, highest priority first, separated by spaces; up to 5)</translation>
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
        <translation>Colors</translation>
    </message>
    <message>
        <source>大</source>
        <translation>Big</translation>
    </message>
    <message>
        <source>（再）描画</source>
        <translation>(Re)draw</translation>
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
        <translation>Enabled (use)</translation>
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
        <translation>Exit</translation>
    </message>
    <message>
        <source>式１</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>式２</source>
        <translation>F2</translation>
    </message>
    <message>
        <source>式３</source>
        <translation>F3</translation>
    </message>
    <message>
        <source>式４</source>
        <translation>F4</translation>
    </message>
    <message>
        <source>式５</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>式６</source>
        <translation>F6</translation>
    </message>
    <message>
        <source>式７</source>
        <translation>F7</translation>
    </message>
    <message>
        <source>式８</source>
        <translation>F8</translation>
    </message>
    <message>
        <source>編集</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>変換式</source>
        <translation>Transformation</translation>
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
</TS>
