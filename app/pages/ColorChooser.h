#pragma once

#include <cstdint>
#include <optional>

class QWidget;

namespace verbamatic {

// Asks the user for one colour, starting from `initial` (0x00BBGGRR); nothing when cancelled.
class IColorChooser {
public:
    virtual ~IColorChooser() = default;
    virtual std::optional<std::uint32_t> Choose(QWidget* parent, std::uint32_t initial) = 0;
};

// The platform's colour dialog.
class CQtColorChooser : public IColorChooser {
public:
    std::optional<std::uint32_t> Choose(QWidget* parent, std::uint32_t initial) override;
};

}  // namespace verbamatic
