#pragma once
// The byte form of an audio sample record: the portable binary archive layout (header
// "serialization::archive", library version 10, little-endian variable-length integers) that
// presets written by earlier releases hold, so it must never change.
#include <string>

#include "wrapperlib/src/actions/ISamplesManager.h"

namespace Talvesk::WrapperLib
{
std::string SerializeAudioSample(const ISamplesManager::AudioSample& inSample);
// The record read from such bytes. An empty text (or one starting with NUL) is the empty
// record; a text that is not a record gives the fields read so far on top of the empty record
// and logs an error on "parameters". Never throws.
ISamplesManager::AudioSample DeserializeAudioSample(const std::string& inBytes);
} // namespace Talvesk::WrapperLib
