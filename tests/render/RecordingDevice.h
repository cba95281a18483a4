/*
 * Stands in for a real render device so that tests can inspect what the renderer submits without
 * drawing anything. Texture uploads and triangle calls are copied into two vectors in call order,
 * and CurrentDevice installs a device for the length of a scope.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/RenderDevice.h"

// A render device that keeps what it was given: uploaded textures and each triangle call.
class RecordingDevice : public Engine::RenderDevice {
  public:
    struct TextureUpload {
        Engine::TextureId id;
        int width, height;
        std::vector<std::uint8_t> rgba;
    };
    struct DrawCall {
        Engine::TextureId texture;
        Engine::BlendMode blend;
        const Engine::Vertex* source;  // the caller's buffer, to see that it is reused
        std::vector<Engine::Vertex> vertices;
        std::vector<int> indices;
    };

    Engine::TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) override {
        // Ids start at 1 and entries are not removed on destruction, so the upload for an id stays
        // at textures[id - 1].
        const auto id = static_cast<Engine::TextureId>(textures.size() + 1);
        // The source must hold four bytes per pixel: a 64 x 32 texture copies 8192 bytes.
        textures.push_back({id, width, height, {rgba, rgba + std::size_t(width) * height * 4}});
        return id;
    }
    void DestroyTexture(Engine::TextureId) override {}
    void SetLogicalSize(int, int) override {}
    void Clear(Engine::Color) override {}
    void DrawTriangles(Engine::TextureId texture, Engine::BlendMode blend,
                       const Engine::Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override {
        // Vertices and indices are copied because the caller may refill its buffers; the stored
        // address is for comparing, not for reading later.
        calls.push_back({texture,
                         blend,
                         vertices,
                         {vertices, vertices + vertexCount},
                         {indices, indices + indexCount}});
    }
    void Present() override {}
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }

    std::vector<TextureUpload> textures;
    std::vector<DrawCall> calls;
};

// Makes the device current for the test's lifetime.
class CurrentDevice {
  public:
    // The old device is read before the new one is set, so nested scopes restore in turn. The
    // device is not owned and must outlive this object.
    explicit CurrentDevice(Engine::RenderDevice* device)
        : previous_(Engine::RenderDevice::Current()) {
        Engine::RenderDevice::SetCurrent(device);
    }
    ~CurrentDevice() { Engine::RenderDevice::SetCurrent(previous_); }

  private:
    Engine::RenderDevice* previous_;
};
