string description = "The layer's texture lit per pixel by the scene's light, with a specular highlight.";

// Per-pixel lighting of the layer's texture (or its colour alone).
float4x4 WorldViewProjection;
float4x4 World;
float4x4 WorldInverseTranspose;
float4 LightPos;
float4 EyePos;
float4 AmbientCol;
float4 DiffuseCol;
float4 SpecularCol;
float Power;
float4 MyTextureResolution0;

texture MyTexture0;
sampler2D ColourMap = sampler_state
{
    Texture = <MyTexture0>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};

struct LIT_VERTEX
{
    float4 Position : POSITION;
    float2 UV : TEXCOORD0;
    float3 Normal : TEXCOORD1;
    float3 ToLight : TEXCOORD2;
    float3 ToEye : TEXCOORD3;
    float3 Tangent : TEXCOORD4;
};

// Lighting happens in world space, per pixel.
LIT_VERTEX Light(float4 position, float3 normal, float2 uv, float3 tangent)
{
    LIT_VERTEX o;
    float3 worldPos = mul(position, World).xyz;
    o.Position = mul(position, WorldViewProjection);
    o.UV = uv;
    o.Normal = mul(normal, (float3x3)WorldInverseTranspose);
    o.Tangent = mul(tangent, (float3x3)WorldInverseTranspose);
    o.ToLight = LightPos.xyz - worldPos;
    o.ToEye = EyePos.xyz - worldPos;
    return o;
}

LIT_VERTEX LitVS(float4 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0, float3 tangent : TANGENT)
{
    return Light(position, normal, uv, tangent);
}

// Ambient plus diffuse light of light 0 (alpha from the material).
float4 DiffuseLight(float3 n, float3 toLight)
{
    float4 light = AmbientCol + DiffuseCol * saturate(dot(n, normalize(toLight)));
    light.a = DiffuseCol.a;
    return light;
}

// The highlight of light 0.
float3 Highlight(float3 n, float3 toLight, float3 toEye)
{
    float3 l = normalize(toLight);
    float3 h = normalize(l + normalize(toEye));
    return dot(n, l) > 0 ? SpecularCol.rgb * pow(saturate(dot(n, h)), max(Power, 1)) : float3(0, 0, 0);
}

// The layer's own texture, white when it has none.
float4 OwnTexel(float2 uv)
{
    return MyTextureResolution0.x > 0 ? tex2D(ColourMap, uv) : float4(1,lour alone).
float4x4 WorldViewProjection;
float4x4 World;
float4x4 WorldInverseTranspose;
float4 LightPos;
float4 EyePos;
float4 AmbientCol;
float4 DiffuseCol;
float4 SpecularCol;
float Power;
float4 MyTextureResolution0;

texture MyTexture0;
sampler2D ColourMap = sampler_state
{
    Texture = <MyTexture0>;
    MinFilter = Linear;
    Ma 1, 1, 1);
}

float4 LitPS(LIT_VERTEX i) : COLOR
{
    float3 n = normalize(i.Normal);
    float4 texel = OwnTexel(i.UV);
    float4 colour = texel * DiffuseLight(n, i.ToLight);
    colour.rgb += Highlight(n, i.ToLight, i.ToEye);
    colour.a = texel.a * DiffuseCol.a;
    return colour;
}

technique Lightened
{
    pass P0
    {
        VertexShader = compile vs_2_0 LitVS();
        PixelShader = compile ps_2_0 LitPS();
    }
}
