#pragma once

#include <memory>

namespace vantrell::platform {

class FileSystem;
class SystemFacts;
class Processes;
class Registry;
class Shell;
class Dialogs;
class SingleInstance;
class NamedPipes;
class DataProtection;
class WindowSystem;
class Messages;
class Clipboard;
class GlobalMemory;
class Input;
class Hooks;
class Hotkeys;
class Monitors;
class Gdi;
class OleDragDrop;
class Tray;
class Volumes;
class ShellIcons;
class VersionInfo;
class ShellWindows;
class ShellLinks;

// Every operating-system service the program uses, handed to the host and the
// UI when they are built. Production code receives one of these and never
// reaches for a global; tests build one over the simulated desktop.
//
// Each member is one service interface. A member may be null only in tests
// that do not need that service.
struct Desktop {
  // Files and folders, spelled as Windows paths.
  std::shared_ptr<FileSystem> fs;
  // Environment, known folders, drives, UI language, computer name,
  // processor count, random source, ANSI code page.
  std::shared_ptr<SystemFacts> system;
  // Process table, own process, tokens, spawning and waiting.
  std::shared_ptr<Processes> processes;
  // The current user's registry hive.
  std::shared_ptr<Registry> registry;
  // Shell verbs ("open") and program launches through the desktop shell.
  std::shared_ptr<Shell> shell;
  // File and folder pickers, message boxes.
  std::shared_ptr<Dialogs> dialogs;
  // The per-user single-instance lock and its copy-data channel.
  std::shared_ptr<SingleInstance> single_instance;
  // Local named pipes.
  std::shared_ptr<NamedPipes> named_pipes;
  // The user's data protection (secrets at rest).
  std::shared_ptr<DataProtection> data_protection;

  // Windows: classes, trees, Z order, rectangles, styles, foreground and
  // focus, subclasses, timers.
  std::shared_ptr<WindowSystem> windows;
  // Per-thread message queues, sent messages, kernel events and waits.
  std::shared_ptr<Messages> messages;
  // The system clipboard and the global memory its data lives in.
  std::shared_ptr<Clipboard> clipboard;
  std::shared_ptr<GlobalMemory> global_memory;
  // Key states, the cursor and synthetic input.
  std::shared_ptr<Input> input;
  // Low-level keyboard and mouse hooks, window-event hooks.
  std::shared_ptr<Hooks> hooks;
  // System-wide hotkeys.
  std::shared_ptr<Hotkeys> hotkeys;
  // Screens, work areas, DPI and the user's notification state.
  std::shared_ptr<Monitors> monitors;
  // Device contexts and bitmaps.
  std::shared_ptr<Gdi> gdi;
  // OLE drag and drop.
  std::shared_ptr<OleDragDrop> drag_drop;
  // Notification-area icons and pop-up menus.
  std::shared_ptr<Tray> tray;
  // Drive types, volume labels and free space.
  std::shared_ptr<Volumes> volumes;
  // The shell's file, folder and module icons and their pixels.
  std::shared_ptr<ShellIcons> shell_icons;
  // Version resources of executables.
  std::shared_ptr<VersionInfo> version_info;
  // The Shell Windows collection: open File Explorer views.
  std::shared_ptr<ShellWindows> shell_windows;
  // Targets of shortcut files.
  std::shared_ptr<ShellLinks> shell_links;
};

}  // namespace vantrell::platform
