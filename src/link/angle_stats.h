#pragma once
// Largest, smallest and span of roll, pitch and yaw since the statistics were switched on.

struct AngleStats {
    double rollMax = 0, rollMin = 0;
    double pitchMax = 0, pitchMin = 0;
    double yawMax = 0, yawMin = 0;
    int statsEnabled = 0;     // follows the statistics button
    int statsInitialised = 0; // the extremes hold values collected since the last switch-on

    // One Euler block. While disabled only clears statsInitialised and returns false. Otherwise
    // the first block after a clear sets every extreme to its value; later ones move an extreme
    // only when they pass it by more than 1e-7 (a new maximum is not also tested as a minimum).
    // Returns true when the nine cells are to be rewritten.
    bool update(double roll, double pitch, double yaw);
};
