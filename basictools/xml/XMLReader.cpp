/*
 * Loads one XML file in the constructor and reports each failure as a log line, leaving the reader
 * unloaded instead of throwing, except for parse errors, which pass through to the caller.
 */
#include "basictools/xml/XMLReader.h"

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/xml/xml_tools.h"

namespace Talvesk
{
// The lines carry the reader's source location in front of the message.
#define KV_XML_READER_ERROR(parts)                                                                 \
    TLOG("gui", eLogError,                                                                         \
         TLOG_FILE_NAME << ":" << __LINE__ << " ["                                                 \
                        << ::Talvesk::LogDetail::FunctionBaseName(__func__) << "]" << parts)

XMLReader::XMLReader(const std::string& inPath)
{
    if (!Platform::IsReadableRegularFile(inPath))
    {
        KV_XML_READER_ERROR(" File not found : " << inPath);
        return;
    }
    // The nodes will point into mText, so the text must not change while the document or mRootNode
    // is in use. A file without the expected top-level element still ends with a null mRootNode.
    mDocument = std::make_unique<rapidxml::xml_document<char>>();
    mRootNode = xml_tools::LoadXMLRootNode(inPath, *mDocument, mText);
    mLoaded = (mRootNode != nullptr);
    if (!mLoaded)
        KV_XML_READER_ERROR(" Error on opening XML file : " << inPath);
}

XMLReader::~XMLReader() = default;
} // namespace Talvesk
