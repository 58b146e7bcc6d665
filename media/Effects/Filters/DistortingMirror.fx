string description = "A fairground mirror: the picture bulges and pinches in slow waves.";

// Texture coordinates bent by waves around the picture's centre.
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

float4 MirrorPS(PICTURE_VERTEX i) : COLOR
{
    float2 centre = float2(UVBounds0.x + UVBounds0.y, UVBounds0.z + UVBounds0.w) * 0.5;
    float2 size = abs(float2(UVBounds0.y - UVBounds0.x, UVBounds0.w - UVBounds0.z));
    float2 p = (i.UV - centre) / max(size, float2(0.0001, 0.0001));
    p.x += sin(p.y * 9 + Time * 1.3) * 0.08;
    p.y += sin(p.x * 5 - Time * 0.9) * 0.05;
    p *= 1 - 0.35 * exp(-dot(p, p) * 8);
    return tex2D(Picture, centre + p * size) * DiffuseCol;
}

technique Filter
{
    pass P0
    {
        VertexShader = compile vs_2_0 PictureVS();
        PixelShader = compile ps_2_0 MirrorPS();
    }
}
