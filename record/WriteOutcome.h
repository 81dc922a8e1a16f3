#pragma once

namespace verbamatic {

// What became of a change to the record: written; kept in memory, to be written as soon as the
// record takes changes again (a full disk, another program holding the record); or not to be
// written at all (the record is damaged or read-only). True only when written.
class WriteOutcome {
public:
    enum Kind { Written, Kept, Refused };
    WriteOutcome(Kind kind) : m_kind(kind) {}  // NOLINT: an outcome is its kind
    Kind kind() const { return m_kind; }
    explicit operator bool() const { return m_kind == Written; }
    friend bool operator==(WriteOutcome, WriteOutcome) = default;

private:
    Kind m_kind;
};

}  // namespace verbamatic
