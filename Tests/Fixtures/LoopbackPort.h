#pragma once

/** A port on 127.0.0.1 that nobody listens on: the system hands it to us, and we let it go again at once. */
int UnusedLoopbackPort();
