// What the editors of the user's cars and mailing addresses share: the page sliding up over the
// keyboard, the delete confirmation and the end of a change the server took.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "net/Reply.h"

namespace nvx::traffic {

// An alert without title with the message of messageKey; its delete button runs remove.
void confirmDeletion(const char* messageKey, std::function<void()> remove);
// What a failed add, change or delete shows: the failure of a list, except that a body that is no
// reply at all (a gateway's page in its place) is told in the reply reader's own words.
std::string changeFailureText(const Reply<Done>& reply);
// The success prompt of successKey, then the editor closes 1.4 s later when it is still on top.
void closeAfterChange(NVXViewController& editor, const char* successKey);
// Moves the page to y points from where it rests (0: back there) in 0.2 s; rest keeps where the
// page stood before its first move.
void slidePage(platform::ui::View& page, std::optional<double>& rest, double y);

}  // namespace nvx::traffic
