// What form mode decides from the words a screen shows, apart from the screen itself: the kind of a
// field, which button confirms (and which only puts off, leaves or explains), what answers an alert
// to go on, which field a prompt names, how a page that offers no back is left. Each is a function
// of words alone, so each can be told from a table of screens' words; sim/ExploreForms.cpp reads
// the screen and takes these decisions on it.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nvx::sim {

// --- the kinds of field ------------------------------------------------------------------------------

// A kind of field, by the words of its placeholder or label: the values a form of that kind
// accepts (the likeliest first, tried in turn when the form refuses one), and what a user may
// also type.
struct FieldKind {
  std::vector<std::string> words;
  std::vector<std::string> valid;
  std::vector<std::string> wild;
};

// The kinds, in the order a field's words are matched.
const std::vector<FieldKind>& fieldKinds();
// The kind of a field none of the kinds' words describe.
const FieldKind& anyText();
// The first kind whose words the description holds; nothing for none.
const FieldKind* kindOf(const std::string& description);
// The length a field's words state: "15-18位" (15 to 18 characters), "6位".
std::optional<std::pair<size_t, size_t>> statedLength(const std::string& description);
// A field that asks again for what a field before it asked ("再次确认卡号", "确认密码"): it gets the
// same value.
bool repeatsAField(const std::string& description);

// --- buttons ------------------------------------------------------------------------------------------

bool hasWord(const std::string& text, std::initializer_list<const char*> words);
// How likely a button of these words confirms what the screen holds (0 the likeliest); a button
// that confirms nothing (it leaves, undoes, puts off or explains) ranks kNoConfirm.
size_t confirmRank(const std::string& title);
extern const size_t kNoConfirm;
// The marks of the confirms, each with its rank, the likeliest first (in the order shown among
// equals).
std::vector<std::string> likeliestFirst(std::vector<std::pair<size_t, std::string>> ranked);
// Whether an alert's button of this title goes on (rather than cancels or turns away).
bool goesOn(const std::string& alertButton);
// A page that offers no back in its bar and nothing to confirm (a receipt), left by a button of its
// own (mark, the words on and beside it): home for a walk that came to finish the form (it comes
// back to the form from there), else the button that goes back. home: the way taken is home's.
struct WayOff {
  std::string mark;
  bool home = false;
};
std::optional<WayOff> wayOffAPage(const std::vector<std::pair<std::string, std::string>>& buttons, bool meant);
// A way on (a way to pay) taken just now that brought nothing to confirm (it only shows or hides a
// section): the likeliest other confirm; nothing when there is none.
std::optional<std::string> confirmBesideAWay(const std::vector<std::string>& confirms, const std::string& way);

// --- prompts ------------------------------------------------------------------------------------------

// The longest run of characters two texts share (in characters, not bytes; a blank joins no run).
size_t sharedRun(const std::string& a, const std::string& b);
// A prompt's words less those every prompt and placeholder has ("请输入", "请选择"...): what is left
// names the field.
std::string telling(std::string text);
// What a prompt names among the descriptions of what the screen holds (its fields, choosers and
// buttons, in turn): the indexes of those that share two characters or more of its telling words,
// the longest run first (in the screen's order among equals).
std::vector<size_t> namedByPrompt(const std::string& prompt, const std::vector<std::string>& descriptions);

}  // namespace nvx::sim
