#pragma once
// Full-screen movie playback.
#include <memory>
#include <string>

namespace eng::services {

enum class MovieControl { Full, Minimal, CancelOnInput, Hidden };
enum class MovieScaling { None, AspectFit, AspectFill, Fill };

struct MovieOptions {
  float background[4] = {0, 0, 0, 1};  // RGBA behind the movie
  MovieControl control = MovieControl::CancelOnInput;
  MovieScaling scaling = MovieScaling::AspectFit;
};

class MoviePlayer {
 public:
  virtual ~MoviePlayer() = default;
  // Plays the movie file to its end (or until cancelled) before returning.
  virtual void PlayFullScreen(const std::string& file, const MovieOptions& options) = 0;
};

// Headless: nothing to show, so the movie "ends" at once; the call is recorded.
class RecordingMoviePlayer : public MoviePlayer {
 public:
  void PlayFullScreen(const std::string& file, const MovieOptions& options) override;

  std::string lastFile;
  MovieOptions lastOptions;
  int plays = 0;
};

MoviePlayer& Movies();
void SetMovies(std::unique_ptr<MoviePlayer> service);

}  // namespace eng::services
