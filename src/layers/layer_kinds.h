#pragma once
// Installs the eleven layer kinds as the show's layer factory (call once at
// start-up, before the first show is read or built).
void InstallLayerKinds();
