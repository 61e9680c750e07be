#pragma once

// Registers the program's image bundle (":/images/..."). The bundle lives in a
// static library, whose resource initialiser the linker would otherwise drop:
// call this once, after QApplication exists and before any image is loaded.
void initZuvResources();
