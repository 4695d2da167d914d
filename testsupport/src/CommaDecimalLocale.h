#pragma once
// While alive, the C numeric locale and the C++ global locale both write "," as the decimal
// mark, as a host running in a German locale would set them. The C locale comes from
// "de_DE.UTF-8", compiled into a temporary folder (found through LOCPATH) when the system has
// none installed; IsActive tells whether both took effect.
#include <clocale>
#include <cstdlib>
#include <locale>
#include <string>

#include "testsupport/src/TempDir.h"

namespace Talvesk::Test
{
class ScopedCommaDecimalLocale
{
public:
    ScopedCommaDecimalLocale()
        : mOldCLocale(std::setlocale(LC_NUMERIC, nullptr)), mOldGlobal(std::locale())
    {
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        {
            const std::string command = "localedef -i de_DE -f UTF-8 '" +
                                        (mDir.Path() / "de_DE.UTF-8").string() +
                                        "' >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0)
            {
                setenv("LOCPATH", mDir.Path().c_str(), 1);
                std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
            }
        }
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    }
    ~ScopedCommaDecimalLocale()
    {
        std::setlocale(LC_NUMERIC, mOldCLocale.c_str());
        std::locale::global(mOldGlobal);
        unsetenv("LOCPATH");
    }
    ScopedCommaDecimalLocale(const ScopedCommaDecimalLocale&) = delete;
    ScopedCommaDecimalLocale& operator=(const ScopedCommaDecimalLocale&) = delete;

    static bool IsActive()
    {
        return std::string(std::localeconv()->decimal_point) == "," &&
               std::use_facet<std::numpunct<char>>(std::locale()).decimal_point() == ',';
    }

private:
    struct CommaPunct : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };

    TempDir mDir{"kv-locale"};
    std::string mOldCLocale;
    std::locale mOldGlobal;
};
} // namespace Talvesk::Test
