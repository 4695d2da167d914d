#pragma once
// The system's own exception: a message carrying the source file and line that threw it.
#include <exception>
#include <sstream>
#include <string>

namespace Talvesk
{
class CException : public std::exception
{
public:
    CException(const std::string& inMessage, const char* inFile, int inLine)
        : mText(inMessage + "(" + (inFile ? inFile : "") + ":" + std::to_string(inLine) + ")")
    {
    }
    ~CException() override = default;
    const char* what() const noexcept override { return mText.c_str(); }

private:
    std::string mText;
};
} // namespace Talvesk

// Throws a CException with the throw site's file and line; the message may be a << chain.
#define THROW_EXCEPTION(parts)                                                                     \
    do                                                                                             \
    {                                                                                              \
        std::ostringstream texcStream_;                                                            \
        texcStream_ << parts;                                                                      \
        throw ::Talvesk::CException(texcStream_.str(), __FILE__, __LINE__);                        \
    } while (0)
