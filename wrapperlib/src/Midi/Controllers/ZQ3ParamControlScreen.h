#pragma once
// Stand-in of the ZQ3 pages on which controls of items (parts, master) are edited: two line
// styles with saved defaults, the screen symbol and the edit flag, and the page operations that
// each such page implements.
#include "wrapperlib/src/Midi/Controllers/ZQ3Screen2L.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Talvesk::WrapperLib
{
class ZQ3ParamControlScreen : public ZQ3Screen2L
{
public:
    struct LineStyle
    {
        uint32_t mWord = 0;
        uint8_t mByte = 0;
        bool operator==(const LineStyle&) const = default;
    };
    // A 16-bit symbol value and whether it is shown; as a 32-bit word the value is the low 16
    // bits and the shown flag bit 16.
    struct ScreenSymbol
    {
        uint16_t mValue = 0;
        bool mShown = false;
        uint32_t Word() const { return mValue | (mShown ? 1u << 16 : 0u); }
    };

    // Line 0 or 1; any other line is logged on "controllers".
    void SetLineStyle(uint32_t inLine, LineStyle inStyle);
    const LineStyle& GetLineStyle(uint32_t inLine) const { return mStyles.at(inLine); }
    // The current styles of both lines become the default styles.
    void SaveDefaultLineStyles() { mDefaultStyles = mStyles; }
    const LineStyle& GetDefaultLineStyle(uint32_t inLine) const
    {
        return mDefaultStyles.at(inLine);
    }
    const ScreenSymbol& GetScreenSymbol() const { return mSymbol; }
    bool IsEditing() const { return mEditing; }

    virtual void Refresh(bool inDisplay) = 0;
    virtual int32_t GetCurrentItem() const = 0;
    virtual int32_t GetItemCount() const = 0;
    virtual void SetCurrentItem(int32_t inItem) = 0;
    virtual int32_t GetItemControl(int32_t inItem) const = 0;
    virtual int32_t GetControlCount() const = 0;
    virtual void SetItemControl(int32_t inItem, int32_t inControl) = 0;
    virtual bool IsItemOverview(int32_t inItem) const = 0;
    virtual std::string GetItemName(int32_t inItem) const = 0;
    virtual void SetItemName(int32_t inItem, const std::string& inName) = 0;
    virtual std::optional<std::string> GetControlLabel(int32_t inItem, int32_t inControl) const = 0;

protected:
    ScreenSymbol mSymbol;
    bool mEditing = false;

private:
    std::array<LineStyle, kLineCount> mStyles{};
    std::array<LineStyle, kLineCount> mDefaultStyles{};
};
} // namespace Talvesk::WrapperLib
