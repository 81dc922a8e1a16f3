#include "RecordKnownWords.h"

#include "LearnerRecord.h"
#include "MarkedLibraries.h"

namespace verbamatic {

namespace {

// The record's trouble as a tool that only reads it sees it: the trainer's words would speak of
// progress not being kept, which is no tool's concern.
std::string Unreadable(CLearnerRecord::Refusal refusal, const std::filesystem::path& file) {
    const std::string where = file.string();
    switch (refusal) {
        case CLearnerRecord::Refusal::Held:
            return "学习记录 " + where + " 正被另一个程序独占; 等那个程序用完或退出后再试";
        case CLearnerRecord::Refusal::Damaged:
            return "学习记录 " + where + " 已损坏";
        case CLearnerRecord::Refusal::NotOurs:
            return "文件 " + where + " 不是 Verbamatic 的学习记录";
        case CLearnerRecord::Refusal::Newer:
            return "学习记录 " + where + " 来自更新版本的 Verbamatic; 用新版本再试";
        case CLearnerRecord::Refusal::Folder:
            return "学习记录的位置 " + where + " 是一个文件夹";
        case CLearnerRecord::Refusal::NoAccess:
            return "没有读取学习记录 " + where + " 的权限";
        case CLearnerRecord::Refusal::None:
        case CLearnerRecord::Refusal::Other:
            break;
    }
    return "无法打开学习记录 " + where;
}

}  // namespace

bool CRecordKnownWords::Load(const std::filesystem::path& library, const COptions& options,
                             bool all, const std::filesystem::path& recordFile,
                             std::string* problem) {
    m_active = false;
    if (all || options.SkipKnown.load() == 0 || library.filename() == kKnownWordsLibrary) {
        return true;
    }
    std::string why;
    CLearnerRecord::Refusal refusal = CLearnerRecord::Refusal::None;
    const auto record = CLearnerRecord::OpenForReading(recordFile, &why, &refusal);
    if (!record) {
        if (why.empty()) {
            return true;  // no record yet: no word is known
        }
        if (problem != nullptr) {
            *problem = Unreadable(refusal, recordFile);
        }
        return false;
    }
    m_known.Assign(record->KnownWordKeys());
    m_active = true;
    return true;
}

}  // namespace verbamatic
