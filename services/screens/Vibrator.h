#pragma once

// The host's vibration. On the phone: the helper class's two static
// methods, each looked up and skipped when missing; without a Java VM (the
// desktop) the engine's device service records the request.
class Vibrator {
public:
    virtual ~Vibrator() = default;

    void vibrate(int milliseconds);
    void cancelVibrate();
};
