// The main loop: one pass per key, with the cursor bar painted while the program
// waits and removed before the key is handled, and the clock running meanwhile.
#pragma once

// Runs passes until a key or a command sets QuitRequested. Expects the panel window
// to be current, and leaves it current between passes.
void RunMainLoop();
