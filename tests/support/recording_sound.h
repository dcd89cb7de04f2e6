#pragma once

#include "services/sound_service.h"

#include <QList>

namespace zelmo {

// A sound service that keeps what it was asked for: the effects played, how
// often the key clicks were readied and how many clicked.
class RecordingSound : public SoundService {
public:
    using SoundService::SoundService;
    void play(Sfx effect) override { played.append(effect); }
    QCoro::Task<> readyKeys() override
    {
        ++readied;
        co_return;
    }
    void keyClick() override { ++clicks; }

    QList<Sfx> played;
    int readied = 0;
    int clicks = 0;
};

} // namespace zelmo
