#pragma once
// The system's identifiers of the standard buttons (message boxes and dialogs),
// with their Windows values. Include this header rather than defining them again.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
