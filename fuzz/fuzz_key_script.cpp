// The headless back end's key script parser on any text: it either fails with
// a message that names the line, or gives tokens that are all in range. The
// tokens are not run: a shot: token writes wherever its path says.
#include <deque>
#include <string>

#include "fuzz_editor.h"
#include "platform/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::deque<ScriptToken> tokens;
    std::string error;
    if (!parse_key_script(text, tokens, error)) {
        FUZZ_CHECK(error.rfind("line ", 0) == 0);
        return 0;
    }
    for (const ScriptToken& t : tokens) {
        switch (t.kind) {
            case ScriptToken::KEY: FUZZ_CHECK(t.code >= 0 && t.code <= 0xFFFF); break;
            case ScriptToken::SHOT: FUZZ_CHECK(!t.path.empty()); break;
            case ScriptToken::WAIT: FUZZ_CHECK(t.count >= 0 && t.count <= 1000000000L); break;
            case ScriptToken::POINTER:
                FUZZ_CHECK(!t.pointer.empty());
                for (const PointerEvent& e : t.pointer) FUZZ_CHECK(e.x >= -100000 && e.x <= 100000);
                break;
            case ScriptToken::CLOSE: break;
        }
    }
    return 0;
}
