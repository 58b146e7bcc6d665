string description = "The picture's brightness in a fire ramp from deep red to bright yellow.";

// Brightness mapped from dark red through orange to yellow.
float4x4 WorldViewProjection;
float4 DiffuseCol;
float4 UVBounds0;
float4 MyTextureResolution0;
float Time;

texture MyTexture0;
sampler2D Picture = sampler_state
{
    Texture = <MyTexture0>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};

struct PICTURE_VERTEX
{
    float4 Position : POSITION;
    float2 UV : TEXCOORD0;
};

PICTURE_VERTEX PictureVS(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    PICTURE_VERTEX o;
    o.Position = mul(position, WorldViewProjection);
    o.UV = uv;
    return o;
}

float Luminance(float3 c)
{
    return dot(c, float3(0.299, 0.587, 0.114));
}

// The size of one texel of the picture.
float2 Texel()
{
    return 1 / max(MyTextureResolution0.xy, float2(1, 1));
}

float4 FirePS(PICTURE_VERTEX i) : COLOR
{
    float4 c = tex2D(Picture, i.UV);
    float l = Luminance(c.rgb);
    float3 ramp = lerp(float3(0.35, 0, 0), float3(1, 0.1, 0), saturate(l * 2));
    ramp = lerp(ramp, float3(1, 0.95, 0.2), saturate(l * 2 - 1));
    return float4(ramp, c.a) * DiffuseCol;
}

technique Filter
{
    pass P0
    {
        VertexShader = compile vs_2_0 PictureVS();
        PixelShader = compile ps_2_0 FirePS();
    }
}
