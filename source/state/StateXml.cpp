/*
 * Takes the XML text out of a saved-state container and hands it to JUCE's parser only once a
 * non-recursive scan has found it plain and shallow. Control runs from readStateXml, which checks
 * header, size and encoding and steps over the XML declaration, to isShallowPlainXml, which walks
 * the rest with one index. The scanners below it share that index by reference: on success they
 * move it past what they recognised, on failure they leave it alone, and a failure ends the whole
 * scan with a null result.
 */
#include "state/StateXml.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace kinetara
{
namespace
{
    constexpr juce::uint32 xmlContainerMagic = 0x21324356; // as juce::AudioProcessor::copyXmlToBinary writes it

    // ASCII only: a tag or attribute name with a byte of a multi-byte UTF-8 character in it is
    // refused.
    bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':'
            || c == '.';
    }

    bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Only the escapes JUCE's writer produces; a named entity could expand into markup.
    bool skipEntity (std::string_view text, std::size_t& i) noexcept
    {
        // i must stand on the '&'; rest begins just after it.
        const auto rest = text.substr (i + 1);
        // The ';' is part of each name, so "&ampx" does not pass as "&amp;". Case is ignored:
        // "&LT;" passes too.
        for (const std::string_view named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (rest.size() >= named.size()
                && std::equal (named.begin(), named.end(), rest.begin(), [] (char a, char b) { return a == (char) std::tolower ((unsigned char) b); }))
            {
                i += 1 + named.size();
                return true;
            }

        if (rest.size() < 3 || rest[0] != '#')
            return false;
        const bool hex = rest[1] == 'x' || rest[1] == 'X';
        // Index of the first digit in rest: 1 for "#65;", 2 for "#x41;".
        std::size_t k = hex ? 2 : 1;
        const std::size_t firstDigit = k;
        // At most 12 digits are taken; a thirteenth then stands where the ';' must be, and the
        // entity is refused.
        while (k < rest.size() && k - firstDigit < 12
               && (hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) rest[k]) >= 0 : juce::CharacterFunctions::isDigit (rest[k])))
            ++k;
        if (k == firstDigit || k >= rest.size() || rest[k] != ';')
            return false;
        // The '&', the k characters up to the ';', and the ';' itself: for "&#65;" k is 3 and i
        // moves by 5.
        i += 1 + k + 1;
        return true;
    }

    // Skips past `terminator` from i; false when it never comes.
    bool skipPast (std::string_view text, std::size_t& i, std::string_view terminator) noexcept
    {
        const auto end = text.find (terminator, i);
        if (end == std::string_view::npos)
            return false;
        i = end + terminator.size();
        return true;
    }

    // One open tag from its '<': name, attributes with quoted values, then '>' or "/>".
    bool scanOpenTag (std::string_view text, std::size_t& i, bool& empty) noexcept
    {
        const auto n = text.size();
        std::size_t k = i + 1;
        // The name must follow the '<' directly, which also refuses "<!DOCTYPE", as '!' is no name
        // character.
        if (k >= n || ! isNameChar (text[k]))
            return false;
        while (k < n && isNameChar (text[k]))
            ++k;

        for (;;)
        {
            while (k < n && isSpace (text[k]))
                ++k;
            if (k >= n)
                return false;
            if (text[k] == '>' || (text[k] == '/' && k + 1 < n && text[k + 1] == '>'))
            {
                // Both outputs are written only here, once the whole tag has been accepted.
                empty = text[k] == '/';
                i = k + (empty ? 2 : 1);
                return true;
            }
            if (! isNameChar (text[k]))
                return false;
            while (k < n && isNameChar (text[k]))
                ++k;
            while (k < n && isSpace (text[k]))
                ++k;
            if (k >= n || text[k] != '=')
                return false;
            ++k;
            while (k < n && isSpace (text[k]))
                ++k;
            if (k >= n || (text[k] != '"' && text[k] != '\''))
                return false;
            const char quote = text[k++];
            // Only the quote that opened the value closes it; the other kind may stand inside.
            while (k < n && text[k] != quote)
            {
                // The writer escapes '<'; a raw one is where a damaged tag would hide markup.
                if (text[k] == '<')
                    return false;
                if (text[k] == '&')
                {
                    if (! skipEntity (text, k))
                        return false;
                }
                else
                {
                    ++k;
                }
            }
            if (k >= n)
                return false;
            ++k;
        }
    }

    // One pass over the document in the plain form JUCE writes it, counting open elements:
    // anything else, or nesting deeper than a state can be, is refused.
    bool isShallowPlainXml (std::string_view text) noexcept
    {
        int depth = 0;
        bool rootSeen = false;
        std::size_t i = 0;
        while (i < text.size())
        {
            const char c = text[i];
            if (c == '&')
            {
                if (depth == 0 || ! skipEntity (text, i))
                    return false;
                continue;
            }
            if (c != '<')
            {
                // Outside the root only whitespace may stand between markup.
                if (depth == 0 && ! isSpace (c))
                    return false;
                ++i;
                continue;
            }

            const auto rest = text.substr (i);
            if (rest.starts_with ("<!--"))
            {
                // Step over the opener before searching, or "<!-->" would count as closed by its
                // own dashes.
                i += 4;
                if (! skipPast (text, i, "-->"))
                    return false;
            }
            else if (rest.starts_with ("<![CDATA["))
            {
                i += 9;
                if (depth == 0 || ! skipPast (text, i, "]]>"))
                    return false;
            }
            else if (rest.starts_with ("</"))
            {
                // The name in the end tag is not compared with the open one; only the depth is
                // counted.
                if (depth == 0 || ! skipPast (text, i, ">"))
                    return false;
                if (--depth == 0)
                    return true; // the parser reads nothing after the root
            }
            else
            {
                bool empty = false;
                if (rootSeen && depth == 0)
                    return false;
                // The depth is raised before the test, so the eighth level passes and a ninth is
                // refused, even for an empty element.
                if (++depth > maxStateXmlDepth || ! scanOpenTag (text, i, empty))
                    return false;
                rootSeen = true;
                // An empty element closes at once; as the root it ends the document.
                if (empty && --depth == 0)
                    return true;
            }
        }
        // The text ran out with the root still open, or held no root at all.
        return false;
    }
}

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    // The header is 8 bytes, the magic number and the text length, so a block of 8 bytes or fewer
    // holds no text. The size is tested before the first read.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlContainerMagic)
        return nullptr;

    // A stored length above 0x7fffffff turns negative in the cast and is refused with zero.
    const auto declared = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (declared <= 0)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data) + 8;
    // The stored length may exceed what is there: 100 bytes that declare 500 give 92 bytes of
    // text.
    std::string_view text (bytes, (size_t) juce::jmin (sizeInBytes - 8, declared));
    if (const auto end = text.find ('\0'); end != std::string_view::npos)
        text = text.substr (0, end);

    // The size limit comes first, which also bounds the validation and keeps the casts to int in
    // range.
    if (text.size() > maxStateXmlBytes || ! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return nullptr;

    auto body = text;
    if (body.starts_with ("<?xml"))
    {
        const auto declarationEnd = body.find ("?>");
        if (declarationEnd == std::string_view::npos)
            return nullptr;
        body = body.substr (declarationEnd + 2);
    }
    // "<?" is refused wherever it stands, even in a comment, so the declaration had to be cut off
    // first.
    if (body.find ("<?") != std::string_view::npos || ! isShallowPlainXml (body))
        return nullptr;

    // The parser gets the whole text, declaration included; body served only the check.
    return juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
}
} // namespace kinetara
