#include "state/StateXml.h"

#include <cstring>
#include <string_view>

namespace kinetara
{
namespace
{
    constexpr juce::uint32 xmlContainerMagic = 0x21324356; // as juce::AudioProcessor::copyXmlToBinary writes it
}

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlContainerMagic)
        return nullptr;

    const auto declared = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (declared <= 0)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data) + 8;
    std::string_view text (bytes, (size_t) juce::jmin (sizeInBytes - 8, declared));
    if (const auto end = text.find ('\0'); end != std::string_view::npos)
        text = text.substr (0, end);

    if (! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return nullptr;

    auto body = text;
    if (body.starts_with ("<?xml"))
    {
        const auto declarationEnd = body.find ("?>");
        if (declarationEnd == std::string_view::npos)
            return nullptr;
        body = body.substr (declarationEnd + 2);
    }
    if (body.find ("<?") != std::string_view::npos)
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
}
} // namespace kinetara
