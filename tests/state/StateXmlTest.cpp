/*
 * Checks readStateXml, which turns a saved binary state into an XML element or returns null, and
 * readNumber, which reads a numeric property of a ValueTree. The first test uses JUCE's own writer
 * and so ties the reader to the real binary form. The other XML tests wrap their text with
 * container(), which gives even malformed text a correct header, so that a refusal comes from the
 * text itself. The depth and size cases take their limits from the project's constants and follow
 * them when they change.
 */
#include "state/LabProject.h"
#include "state/StateXml.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

using namespace kinetara;

namespace
{
// Lays out magic number, length, text and a terminating zero by hand. The length counts the zero,
// so "<T/>" declares 5. declaredExtra raises the declared length without adding bytes.
juce::MemoryBlock container (const std::string& text, int declaredExtra = 0)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size() + 1 + declaredExtra);
    out.write (text.data(), text.size());
    out.writeByte (0);
    return block;
}
} // namespace

TEST (StateXml, ReadsWhatTheProcessorWrites)
{
    juce::XmlElement root ("Kinetara");
    root.createNewChildElement ("PARAM")->setAttribute ("id", "gravity");
    // JUCE escapes this value when writing, so the "<?" in it is plain data and must not be
    // mistaken for an instruction.
    root.setAttribute ("poseName0", "a <?b?> & c");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);

    const auto xml = readStateXml (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Kinetara"));
    EXPECT_EQ (xml->getStringAttribute ("poseName0"), "a <?b?> & c");
}

TEST (StateXml, RefusesWhatTheParserCannotBeTrustedWith)
{
    const struct { const char* name; std::string text; } cases[] = {
        { "instruction inside an element (hangs JUCE's parser)", "<T n=\"\"><?" "?>>" },
        { "instruction after the declaration", "<?xml version=\"1.0\"?><T><?x?></T>" },
        { "unterminated declaration", "<?xml version=\"1.0\" <T/>" },
        { "invalid UTF-8", std::string ("<T n=\"\xff\xfe\"/>") },
    };
    for (const auto& c : cases)
    {
        const auto block = container (c.text);
        EXPECT_EQ (readStateXml (block.getData(), (int) block.getSize()), nullptr) << c.name;
    }
}

TEST (StateXml, RefusesDamagedContainers)
{
    auto good = container ("<T/>");
    EXPECT_NE (readStateXml (good.getData(), (int) good.getSize()), nullptr);

    auto wrongMagic = good;
    // One flipped bit spoils the magic number while length and text stay intact.
    static_cast<char*> (wrongMagic.getData())[0] ^= 1;
    EXPECT_EQ (readStateXml (wrongMagic.getData(), (int) wrongMagic.getSize()), nullptr);

    // Eight bytes are just the magic number and the length, with no text. The null pointer below
    // comes with a positive size, so checking the size alone would not catch it.
    EXPECT_EQ (readStateXml (good.getData(), 8), nullptr);
    EXPECT_EQ (readStateXml (nullptr, 100), nullptr);

    // A declared length beyond the data reads only what is there.
    auto longer = container ("<T/>", 1000);
    // 1005 bytes are declared here and 5 are present.
    EXPECT_NE (readStateXml (longer.getData(), (int) longer.getSize()), nullptr);
}

// Nested `levels` deep below a Kinetara root, written as JUCE writes it.
std::string nested (int levels)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Kinetara scene=\"0\">";
    // The root is level 1, so the loop starts there: 3 levels give Kinetara and two nested L
    // elements.
    for (int i = 1; i < levels; ++i)
        text += "<L a=\"1\">";
    for (int i = 1; i < levels; ++i)
        text += "</L>";
    return text + "</Kinetara>";
}

// Depth is counted in one pass before the parser runs; at 5,000 levels its recursion overflowed
// the stack under ASan, at 50,000 in any build.
TEST (StateXml, NestingDeeperThanAStateCanBeIsRefused)
{
    const struct { int levels; bool read; } cases[] = {
        { 1, true }, { 5, true }, { maxStateXmlDepth, true }, { maxStateXmlDepth + 1, false }, { 5000, false }, { 50000, false },
    };
    for (const auto& c : cases)
    {
        const auto block = container (nested (c.levels));
        EXPECT_EQ (readStateXml (block.getData(), (int) block.getSize()) != nullptr, c.read) << c.levels << " levels";
    }
}

TEST (StateXml, OnlyThePlainFormJuceWritesIsParsed)
{
    // Numeric character references and the five predefined entities are accepted, any other named
    // entity is not. Reading ends where the root closes, which is why the broken "<U" after "<T/>"
    // does no harm while an "x" before the root does.
    const struct { const char* name; std::string text; bool read; } cases[] = {
        { "escapes and a comment", "<!-- c --><T a=\"&lt;&amp;&#233;&#x41;&quot;&apos;&gt;\"><U/> &amp; text<![CDATA[<x>]]></T>", true },
        { "single quotes, spaces around =", "<T a = 'x' b=\"y\" ><U\n c=\"1\"/></T>", true },
        { "text after the root is not read", "<T/><U", true },
        { "named entity (its expansion is parsed as markup)", "<T>&<U><U><U>;</T>", false },
        { "unknown entity in an attribute", "<T a=\"&x;\"/>", false },
        { "DOCTYPE with entities", "<!DOCTYPE T [<!ENTITY e \"<U/>\">]><T>&e;</T>", false },
        { "raw '<' in an attribute value", "<T a=\"<U><U>\"/>", false },
        { "attribute without a value", "<T a/>", false },
        { "space before the tag name", "< T/>", false },
        { "text before the root", "x<T/>", false },
        { "unclosed root", "<T><U/>", false },
        { "unterminated comment", "<T><!-- </T>", false },
        { "close tag at the top", "</T><T/>", false },
    };
    for (const auto& c : cases)
    {
        const auto block = container (c.text);
        EXPECT_EQ (readStateXml (block.getData(), (int) block.getSize()) != nullptr, c.read) << c.name;
    }
}

TEST (StateXml, DocumentsLargerThanAFullTakeAllowsAreRefused)
{
    // Well-formed apart from its size: the markup adds 9 characters to a value that fills the
    // limit by itself.
    std::string text = "<T a=\"";
    text.append (maxStateXmlBytes, 'A');
    text += "\"/>";
    const auto block = container (text);
    EXPECT_EQ (readStateXml (block.getData(), (int) block.getSize()), nullptr);
}

// Numbers read back from saved text must be the numbers written, on every platform.
TEST (StateNumbers, DecimalTextReadsBackExactly)
{
    juce::ValueTree tree ("T");
    const double values[] = { 0.9199999999999949, 1.0 / 3.0, 6.02214076e23, -2.5e-7, 0.1 };
    for (const double v : values)
    {
        tree.setProperty ("x", v, nullptr);
        const auto reread = juce::ValueTree::fromXml (tree.toXmlString());
        // After fromXml the property is text, so this tests the parsing. The comparison is exact,
        // and the fallback of -1 differs from the values in the list, so a lost property would
        // show.
        EXPECT_EQ (readNumber (reread, "x", -1.0), v);
    }

    EXPECT_EQ (readNumber (tree, "missing", 7.0), 7.0);
    tree.setProperty ("text", "12abc", nullptr);
    EXPECT_EQ (readNumber (tree, "text", 0.0), 12.0); // not decimal text: the framework's reading
}
