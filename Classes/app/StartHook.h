#pragma once
// What the host calls when the native library starts.

class AppDelegate;

// Creates the application delegate, held for the life of the process.
extern "C" void carrowdeen_app_init();

// The delegate the start hook created, or null before it ran.
AppDelegate* appDelegate();
