#pragma once

#include "editor/EditorFixture.h"
#include "support/OnScreen.h"

namespace kinetara::test
{
// The editor's tests that open windows of their own. They need an X display: ctest runs every
// EditorWindow test under tests/editor/with_display.sh (editor.window), and skips them elsewhere.
class EditorWindow : public EditorTest
{
protected:
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "no display";
    }
};
} // namespace kinetara::test
