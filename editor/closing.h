// The close rule, for the window's close button and an interactive run's
// `close` (a plain headless run ends at its `close` as at the script's end):
// with joint turns or a motion not saved the first close asks, in the panel,
// and the run goes on; the next close, or a close with nothing to lose, ends
// the run as the exit entry does.
#pragma once

void take_close_request();
