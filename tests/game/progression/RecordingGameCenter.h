/*
 * Gives tests a game centre whose traffic they can compare as text: requests become lines headed
 * by the recorder's name and pass through Add, which may turn the answer to false before it is
 * returned. GetUserName bypasses both the log and the answer. The log belongs to the caller and
 * must outlive the recorder.
 */
#pragma once
// A game-centre backend that records every call as a line and answers with a chosen result.

#include "game/services/GameCenter.h"

#include <string>
#include <vector>

namespace ProgressionTest {

using namespace KrellixAI;

class RecordingGameCenter : public KrellixAI::GameCenter {
public:
    RecordingGameCenter(std::vector<std::string>* log, std::string name, bool answer = true)
        : log(log), name(std::move(name)), answer(answer) {}

    bool Initialize(const Settings& settings) override {
        std::string line = name + " Initialize";
        for (const auto& [key, value] : settings)
            line += " " + std::to_string(key) + "=" + value;
        Add(line);
        return answer;
    }
    bool SubmitScore(const Vorn::NarrowString& id, int score) override {
        Add(name + " score " + id + " " + std::to_string(score));
        return answer;
    }
    bool SubmitAchievement(const Vorn::NarrowString& id, float percent) override {
        Add(name + " achievement " + id + " " + std::to_string(int(percent)));
        return answer;
    }
    bool ShowLeaderboard(const Vorn::NarrowString& id) override {
        Add(name + " leaderboard '" + id + "'");
        return answer;
    }
    bool ShowAchievements() override {
        Add(name + " achievements");
        return answer;
    }
    bool GetUserName(Vorn::NarrowString& user) override {
        user = "tester";
        return true;
    }

    // Answers refused from the n-th submission on (0: never).
    int refuseFrom = 0;

private:
    void Add(const std::string& line) {
        log->push_back(line);
        // Counts lines in the log, Initialize and other recorders' lines included. With refuseFrom
        // 2 the first line is answered true, the second already false, and the answer never turns
        // back.
        if (refuseFrom > 0 && int(log->size()) >= refuseFrom)
            answer = false;
    }

    std::vector<std::string>* log;
    std::string name;
    bool answer;
};

} // namespace ProgressionTest
