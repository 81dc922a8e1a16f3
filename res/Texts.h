#pragma once

// The program's own texts as they appear on screen (UTF-8).
namespace verbamatic::texts {

inline constexpr const char* kAppName = "Verbamatic";
inline constexpr const char* kTrayTip = "Verbamatic";
inline constexpr const char* kAboutMenuItem = "&About Verbamatic...";
inline constexpr const char* kAboutCaption = "About Verbamatic";
inline constexpr const char* kHelpAddress = "https://verbamatic.quillmoss.org/help";

inline constexpr const char* kTabLibraries = "词库";
inline constexpr const char* kTabReading = "朗读";
inline constexpr const char* kTabDisplay = "显示";
inline constexpr const char* kTabProgress = "进度";
inline constexpr const char* kInstructionsButton = "使用说明";
inline constexpr const char* kHideButton = "(&H)隐藏";
inline constexpr const char* kExitButton = "(&E)退出";
inline constexpr const char* kCloseButton = "关闭";
inline constexpr const char* kStarting = "正在启动...";

inline constexpr const char* kPrompt = "Quillmoss-背单词 请选择词库";
inline constexpr const char* kGreeting = "Quillmoss 背单词";

inline constexpr const char* kNoEnglishVoice =
    "没有英文朗读角色,无法朗读英文,可以安装免费的 flite 英文角色 (Debian/Ubuntu 软件包 "
    "libflite1).";
inline constexpr const char* kNoticeCaption = "提示";
inline constexpr const char* kNoSound =
    "没有找到可以使用的声音设备, Verbamatic 将不发出声音, 单词仍然照常显示.";

inline constexpr const char* kStartFailureCaption = "Quillmoss背单词";
inline constexpr const char* kStartFailure =
    "对不起,程序启动或者运行时发生错误,错误代码为: %d,可能是由以下原因造成的:\n"
    "1.您的操作系统不支持-本软件可以运行在\n"
    "\t装有 X11 或 Wayland 图形桌面的 Linux 系统\n"
    "2.您的操作系统缺少某些组件或服务\n"
    "3.您的操作系统某些服务没有运行\n"
    "4.安装不正确\n"
    "5.某些设置不正确,请重新设置\n";

inline constexpr const char* kNoDisplay =
    "Verbamatic 需要图形桌面 (X11 或 Wayland), 但是没有找到显示器. 请在桌面环境中启动.";

// The library page.
inline constexpr const char* kLibraryReady = "准备就绪,请选择词库,点击播放开始背单词";
inline constexpr const char* kPlayingFormat = "正在播放: %d / %d";
inline constexpr const char* kPlaybackStopped = "播放已停止";
// %1 the settings file.
inline constexpr const char* kSettingsNotSavedFormat = "无法保存设置: %1";
inline constexpr const char* kChooseLibraryFirst = "请先选择词库";
// %1 the library's name, %2 why.
inline constexpr const char* kLibraryOpenFailedFormat = "无法打开词库 %1: %2";
inline constexpr const char* kLibraryEmptyFormat = "词库 %1 中没有单词";
inline constexpr const char* kLibraryAllKnownFormat = "词库 %1 的单词都已认识";
inline constexpr const char* kMarkNotSaved = "标记没有保存: 学习记录无法写入";
// On standard error at the end, when the record still could not take what was kept back.
inline constexpr const char* kRecordProgressLost = "学习记录没能写入本次的部分学习进度.";
// At the end, while the record still cannot take what was kept back: the learner chooses. %1 the
// record's file, %2 how many changes wait.
inline constexpr const char* kRecordUnsavedFormat =
    "学习记录 %1 仍无法写入: 本次还有 %2 项学习进度尚未保存 (标记, 复习, 听过的单词或播放位置).\n\n"
    "腾出磁盘空间或关闭占用学习记录的程序后点 \"重试\" 再次写入; 点 \"放弃\" 则不保存这些学习进度.";
inline constexpr const char* kRetry = "重试";
inline constexpr const char* kAbandon = "放弃";
// A mark made or undone, for a moment on the show box and in the status line. %1 认识 or 生词,
// %2 (or %1) the word.
inline constexpr const char* kMarkedFormat = "已标记 %1: %2";
// The same, for a mark kept in memory until the record can take it (a full disk, say).
inline constexpr const char* kMarkedUnsavedFormat = "已标记 (尚未保存) %1: %2";
inline constexpr const char* kMarkUndoneFormat = "已撤销: %1";
inline constexpr const char* kMarkedLibrariesNotWritten = "无法写入词库 生词本.lib 或 熟词本.lib";
// %1 the position, %2 the library's count.
inline constexpr const char* kLastPositionFormat = "上次学到第 %1 个, 共 %2 个";
// A library chosen that Play starts from its first word: %1 its count.
inline constexpr const char* kLibraryWordCountFormat = "共 %1 个单词";
inline constexpr const char* kExportMenu = "导出为音频...";
inline constexpr const char* kExportTitle = "导出为音频";
inline constexpr const char* kExportCancel = "取消";
// %1 the library's file name, %2 the sound file.
inline constexpr const char* kExportingFormat = "正在导出 %1 到 %2";
inline constexpr const char* kExportOpening = "正在打开词库...";
inline constexpr const char* kExportCancelling = "正在取消...";
// %1 items done, %2 items in all, %3 hours of audio, %4 speed, %5 time left.
inline constexpr const char* kExportProgressFormat = "%1 / %2 个单词, 音频 %3 小时, %4 倍于实时, 剩余 %5";
// %1 items, %2 audio length, %3 the sound file, %4 the cue list.
inline constexpr const char* kExportDoneFormat = "已导出 %1 个单词, 音频长 %2.\n音频: %3\n字幕: %4";
inline constexpr const char* kExportFailed = "导出失败: ";
// Importing word lists and exporting for Anki.
inline constexpr const char* kImportMenu = "导入(&I)...";
inline constexpr const char* kImportTitle = "导入单词表";
inline constexpr const char* kImportFileFilter =
    "单词表 (*.txt *.csv *.tsv *.apkg *.colpkg *.xml *.lib);;所有文件 (*)";
// %1 the file.
inline constexpr const char* kImportReadingFormat = "正在读取 %1 ...";
inline constexpr const char* kImportCancelling = "正在取消...";
inline constexpr const char* kImportColumnWord = "单词";
inline constexpr const char* kImportColumnPhonetic = "音标";
inline constexpr const char* kImportColumnMeaning = "词意";
inline constexpr const char* kImportColumnSource = "词意来源";
inline constexpr const char* kImportSourceFile = "文件";
// %1 the graded list.
inline constexpr const char* kImportSourceGradedFormat = "内置词库 %1";
inline constexpr const char* kImportSourceNone = "无";
inline constexpr const char* kImportName = "词库名称:";
inline constexpr const char* kImportDropRows = "删除行(&D)";
inline constexpr const char* kImportSave = "保存(&S)";
inline constexpr const char* kImportCancel = "取消";
// %1 words, %2 filled in from the graded lists, %3 without a meaning, %4 dropped rows.
inline constexpr const char* kImportCountsFormat =
    "共 %1 个单词: 从内置词库补充词意 %2 个, 没有词意 %3 个; 已删除 %4 行.";
// %1 what the import read and passed over.
inline constexpr const char* kImportFailedFormat = "无法导入 %1:\n%2";
// %1 the library's file name.
inline constexpr const char* kImportReplaceFormat = "词库 %1 已经存在. 要替换它吗?";
inline constexpr const char* kImportNoWords = "没有要保存的单词.";
// %1 the library's file name.
inline constexpr const char* kImportSavedFormat = "已导入词库 %1";
inline constexpr const char* kAnkiExportMenu = "导出到 Anki...";
inline constexpr const char* kAnkiExportTitle = "导出到 Anki";
inline constexpr const char* kAnkiExportFilter = "Anki 文本 (*.txt)";
// %1 notes, %2 the file.
inline constexpr const char* kAnkiExportDoneFormat =
    "已导出 %1 个单词到 %2.\n在 Anki 中选择 文件 > 导入 即可导入.";
inline constexpr const char* kAnkiExportFailed = "导出失败: ";
inline constexpr const char* kChooseLibraryToDelete = "请选择您要删除的词库。";
inline constexpr const char* kConfirmDeleteBefore = "您真的要删除词库 ";
inline constexpr const char* kConfirmDeleteAfter = " 吗？\n注意！此操作不可还原！";
inline constexpr const char* kDeletedBefore = "词库 ";
inline constexpr const char* kDeletedAfter = " 已删除。";

// The progress page. %1 words heard today, %2 minutes, %3 words marked today.
inline constexpr const char* kProgressTodayFormat = "今天: 听了 %1 个单词, %2 分钟, 标记 %3 个";
// %1 days in a row, %2 words known, %3 new words still to learn, %4 new words mastered.
inline constexpr const char* kProgressTotalsFormat =
    "连续学习 %1 天, 认识 %2 个, 生词 %3 个, 已掌握 %4 个";
// %1 the share of the last 30 days' reviews remembered, %2 the retention the schedule aims at,
// both in whole percent.
inline constexpr const char* kProgressRetentionFormat = "最近 30 天记住率 %1% (目标 %2%)";
// %1 the target, when the last 30 days had no review.
inline constexpr const char* kProgressRetentionNoneFormat = "最近 30 天没有复习 (目标记住率 %1%)";
// The retention line's tooltip: %1 reviews remembered, %2 reviews.
inline constexpr const char* kProgressRetentionTipFormat =
    "每个单词每天第一次听写算一次复习: 第一次就写对 %1 次, 共 %2 次";
// %1 the word on the show box.
inline constexpr const char* kProgressShownWordFormat = "当前: %1";
// %1 words due today, %2 those due on each of the next seven days.
inline constexpr const char* kProgressDueFormat = "今天复习 %1 个; 之后七天: %2";
inline constexpr const char* kChartHeardLegend = "听的单词";
inline constexpr const char* kChartReviewLegend = "复习";
inline constexpr const char* kChartKnownLegend = "认识的单词";
inline constexpr const char* kChartToday = "今天";

// Dictation. %1 the library, or 复习.
inline constexpr const char* kDictationMenu = "听写...";
inline constexpr const char* kDictationTitleFormat = "听写 - %1";
inline constexpr const char* kDictationReviewTitle = "复习";
// %1 words due today.
inline constexpr const char* kReviewButtonFormat = "复习 (%1)";
inline constexpr const char* kDictationRoundSize = "每轮单词数:";
inline constexpr const char* kDictationStart = "开始";
inline constexpr const char* kDictationHowTo =
    "听到单词后输入它的拼写, 按 Enter 确认. 写错了要再输入一次正确的拼写.";
// %1 the word asked, %2 the words in the round.
inline constexpr const char* kDictationProgressFormat = "第 %1 / %2 个";
// %1 the word.
inline constexpr const char* kDictationRightFormat = "✔ 正确: %1";
inline constexpr const char* kDictationWrong = "✘ 正确的拼写:";
inline constexpr const char* kDictationTypeItRight = "请输入一次正确的拼写再继续.";
// Beside the right spelling after a wrong answer: %1 what was typed, %2 the meaning.
inline constexpr const char* kDictationAttemptFormat = "你写的: %1    词意: %2";
// A word passed over: its spelling (%1) and meaning (%2) before the next word is asked.
inline constexpr const char* kDictationSkippedFormat = "跳过: %1  %2";
inline constexpr const char* kDictationGoOn = "按 Enter 继续.";
inline constexpr const char* kDictationReplay = "重听(&R)";
inline constexpr const char* kDictationHint = "提示(&T)";
inline constexpr const char* kDictationSkip = "跳过(&S)";
// %1 the meaning, %2 the first letter.
inline constexpr const char* kDictationHintFormat = "%1  (首字母 %2)";
// %1 an example sentence with the word blanked, %2 its translation.
inline constexpr const char* kDictationExampleFormat = "例句: %1  %2";
// An example without a translation.
inline constexpr const char* kDictationExampleAloneFormat = "例句: %1";
// %1 right at the first try, %2 words in the round, %3 the time.
inline constexpr const char* kDictationSummaryFormat = "第一次就写对 %1 / %2 个, 用时 %3.";
inline constexpr const char* kDictationPractise = "要练习的单词:";
inline constexpr const char* kDictationNothingToPractise = "全部写对了!";
inline constexpr const char* kDictationAgain = "再来一轮";
inline constexpr const char* kDictationClose = "关闭";
inline constexpr const char* kDictationNoWords = "没有可以听写的单词了.";
inline constexpr const char* kDictationUnscheduled = "学习记录无法写入, 这次听写不安排复习.";
inline constexpr const char* kDictationNoEnglish = "没有英文朗读引擎, 无法听写.";

// The library editor.
inline constexpr const char* kEditorSaveFailed = "保存失败，请确认词库名称中不包含 /\\:*?\"<>";
// %1 what went wrong, %2 the library's path.
inline constexpr const char* kEditorWriteFailedFormat = "保存失败: %1\n%2";
inline constexpr const char* kEditorSaved = "词库已更新";

inline constexpr const char* kInstallFailureCaption = "安装失败";
inline constexpr const char* kInstallFailure =
    "安装组件时发生错误,安装失败,请在安装程序完成后进行缷载.";

// The dictionary card (查词).
inline constexpr const char* kCardTitleFormat = "查词 - %1";
inline constexpr const char* kCardSpeak = "朗读(&S)";
inline constexpr const char* kCardMeanings = "词义";
inline constexpr const char* kCardSearching = "正在查找词库...";
inline constexpr const char* kCardNoMeaning = "词库里没有这个单词";
inline constexpr const char* kCardGradedLists = "等级词表: %1";
inline constexpr const char* kCardInNoGradedList = "等级词表: 都没有";
inline constexpr const char* kCardExamples = "例句";
inline constexpr const char* kCardNoExamples = "没有例句";
// Above WordNet's English definitions of the word.
inline constexpr const char* kCardDefinitions = "英文释义 (WordNet):";
// The speak button of an example without translation.
inline constexpr const char* kCardSpeakExampleAlone = "朗读例句 (%1)";
inline constexpr const char* kCardSpeakExample = "朗读例句和译文 (%1)";
// The tooltip of a transcription made up by letter-to-sound rules for a word no dictionary knows.
inline constexpr const char* kCardGuessedTranscription = "推测的读音";
inline constexpr const char* kCardUnmarked = "未标记";
// Beside 生词, for a word remembered long enough to leave 生词本.
inline constexpr const char* kCardMastered = "已掌握";
inline constexpr const char* kCardReviewsFormat = "复习 %1 次";
inline constexpr const char* kCardDueNow = "现在就该复习";
inline constexpr const char* kCardDueFormat = "下次复习: %1";
inline constexpr const char* kCardNotScheduled = "没有安排复习";
inline constexpr const char* kCardNoRecord = "学习记录不可用";
inline constexpr const char* kCardStateFormat = "状态: %1";
inline constexpr const char* kDictationLookUpTip = "双击单词或按回车键查词";
// The progress window.
inline constexpr const char* kProgressWindowTitle = "学习进度";
inline constexpr const char* kProgressWindowButton = "学习进度...";
// While the history is first read.
inline constexpr const char* kProgressReading = "读取中...";
inline constexpr const char* kDailyReviewLimit = "每天最多复习";
inline constexpr const char* kDailyReviewLimitNone = "不限";
inline constexpr const char* kChartKnownLegendRight = "认识的单词 (右侧刻度)";
inline constexpr const char* kChartSpanMonth = "最近 30 天";
inline constexpr const char* kChartSpanQuarter = "最近 90 天";
inline constexpr const char* kChartSpanYear = "最近一年";
// %1 words known, %2 words heard in the span, %3 reviews in the span, %4 of the words heard
// new ones (heard for the first time).
inline constexpr const char* kProgressSpanFormat =
    "认识 %1 个单词; 这段时间听了 %2 个单词 (新词 %4 个), 复习 %3 次";
inline constexpr const char* kCalendarTitle = "学习日历";
// %1 days in a row, %2 the longest run.
inline constexpr const char* kCalendarRunsFormat = "连续学习 %1 天\n最长连续 %2 天";
inline constexpr const char* kCalendarLess = "少";
inline constexpr const char* kCalendarMore = "多";
// %1 the date, %2 minutes listened, %3 reviews, %4 words heard.
inline constexpr const char* kCalendarTipFormat = "%1\n听了 %4 个单词, %2 分钟\n复习 %3 次";
// %1 the date, %2 words heard, %3 reviews, %4 words known, %5 words heard for the first time.
inline constexpr const char* kChartTipFormat =
    "%1\n听了 %2 个单词 (新词 %5 个)\n复习 %3 次\n认识 %4 个单词";
// Words heard that day for the first time: the lower part of the bar of words heard.
inline constexpr const char* kChartNewLegend = "新词";
// Above the retention chart: %1 the span's retention ("87%", or "-" without reviews), %2 the
// target in whole percent.
inline constexpr const char* kRetentionTitleFormat = "记住率: 这段时间 %1 (目标 %2%)";
inline constexpr const char* kRetentionLegend = "每天第一次就写对的比例";
// %1 the target in whole percent.
inline constexpr const char* kRetentionTargetLegendFormat = "目标 %1%";
// %1 the date, %2 the day's retention in whole percent, %3 remembered, %4 reviews.
inline constexpr const char* kRetentionTipFormat = "%1\n记住率 %2%\n第一次就写对 %3 / %4 次";
// %1 the date.
inline constexpr const char* kRetentionTipNoneFormat = "%1\n没有复习";
inline constexpr const char* kForecastTitle = "未来 30 天的复习";
inline constexpr const char* kForecastOffered = "当天复习";
inline constexpr const char* kForecastHeldOver = "超出每天上限, 推到以后";
// %1 words due now, %2 of them overdue, %3 offered today within the limit.
inline constexpr const char* kForecastTodayFormat = "今天到期 %1 个 (其中逾期 %2 个), 今天复习 %3 个";
// %1 the date, %2 due that day, %3 offered, %4 held over.
inline constexpr const char* kForecastTipFormat = "%1\n到期 %2 个\n当天复习 %3 个\n推到以后 %4 个";
inline constexpr const char* kLibraryColumn = "词库";
inline constexpr const char* kPositionColumn = "位置";
inline constexpr const char* kHeardShareColumn = "听过";
inline constexpr const char* kKnownShareColumn = "认识";
inline constexpr const char* kTrayShow = "显示主窗口";
inline constexpr const char* kTrayProgress = "学习进度";
inline constexpr const char* kTrayExit = "退出";

}  // namespace verbamatic::texts
