#pragma once

// What a check answers when its read fails. Answer: it tells the officer and
// gives the answer its screen has always had. Raise: the failure goes out to
// a caller that must not go on without a true answer (the release's checks,
// which stop the release and say what could not be read).
enum class TCheckFailure { Answer, Raise };
